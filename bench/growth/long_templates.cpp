#include "long_templates.h"

#include <string_view>

#include "stickweaver/templates/controller_values.h"

namespace long_templates {
namespace {

std::string repeatedTo(std::string_view pattern, std::size_t length) {
    std::string text;
    text.reserve(length + pattern.size());
    while (text.size() < length) {
        text += pattern;
    }
    text.resize(length);
    return text;
}

}  // namespace

std::string everyday(std::size_t length) {
    return repeatedTo(
        "boost_power 1+lt*2 cl_camera_fov 90 + (lsud * 20) throttle_curve 2(rslr + 1)/2 "
        "echo trigger at rt cam_offset lslr*10 rsud*10 ",
        length);
}

std::string deepNesting(std::size_t length) {
    const std::size_t depth = length > 2 ? (length - 2) / 2 : 0;
    return std::string(depth, '(') + "lt" + std::string(depth, ')');
}

std::string operatorRun(std::size_t length) {
    return "boost lt" + repeatedTo(" + - * / ^", length > 8 ? length - 8 : 0);
}

void holdMixedReadings() {
    sw::ControllerReadings& values = sw::ControllerValues;
    values.lt = 0.502f;
    values.rt = 0.251f;
    values.bt = values.rt - values.lt;
    values.lsup = 0.3f;
    values.lsdown = 0.0f;
    values.lsleft = 0.0f;
    values.lsright = 0.6f;
    values.rsup = 0.0f;
    values.rsdown = 0.45f;
    values.rsleft = 0.2f;
    values.rsright = 0.0f;
    values.lsud = 0.3f;
    values.rsud = -0.45f;
    values.lslr = 0.6f;
    values.rslr = -0.2f;
}

}  // namespace long_templates
