/*
 * Makes template texts of a requested length in three shapes and sets the controller readings they
 * are substituted with. Two shapes repeat a pattern and cut it to size; the third nests brackets
 * around one name. The readings go into the process-wide sw::ControllerValues, so they have to be
 * held before a substitution reads them.
 */
#include "long_templates.h"

#include <string_view>

#include "stickweaver/templates/controller_values.h"

namespace long_templates {
namespace {

std::string repeatedTo(std::string_view pattern, std::size_t length) {
    std::string text;
    // The last copy may run past length before resize cuts it, so the extra room avoids a second
    // allocation.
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
    // Brackets come in pairs around a two-letter name, so an odd length ends one short: 17 gives
    // depth 7 and 16 characters. Lengths below 4 give just the name.
    const std::size_t depth = length > 2 ? (length - 2) / 2 : 0;
    return std::string(depth, '(') + "lt" + std::string(depth, ')');
}

std::string operatorRun(std::size_t length) {
    // The opening text takes 8 characters, and a shorter request still returns all of them.
    return "boost lt" + repeatedTo(" + - * / ^", length > 8 ? length - 8 : 0);
}

std::string withNamesSwapped(std::string text) {
    // Each pair swaps both ways at once, so a name swapped in is not swapped back.
    static constexpr std::string_view kPairs[][2] = {
        {"lt", "rt"}, {"lsud", "rsud"}, {"lslr", "rslr"}, {"lsup", "rsup"}};
    for (const auto& pair : kPairs) {
        for (std::size_t at = 0; at + pair[0].size() <= text.size(); ++at) {
            const std::string_view here = std::string_view(text).substr(at, pair[0].size());
            const std::string_view other = here == pair[0]   ? pair[1]
                                           : here == pair[1] ? pair[0]
                                                             : "";
            if (!other.empty()) {
                // Both names of a pair have the same length, so the text keeps its size and later
                // positions stay valid.
                text.replace(at, other.size(), other);
                at += other.size() - 1;
            }
        }
    }
    return text;
}

void holdMixedReadings(std::size_t step) {
    // Neighbouring steps differ in every value: lt is 0.502 on even steps and 0.251 on odd ones.
    const float scale = step % 2 == 0 ? 1.0f : 0.5f;
    sw::ControllerReadings& values = sw::ControllerValues;
    values.lt = 0.502f * scale;
    values.rt = 0.251f * scale;
    values.bt = values.rt - values.lt;
    values.lsup = 0.3f * scale;
    values.lsdown = 0.1f * scale;
    values.lsleft = 0.1f * scale;
    values.lsright = 0.6f * scale;
    values.rsup = 0.1f * scale;
    values.rsdown = 0.45f * scale;
    values.rsleft = 0.2f * scale;
    values.rsright = 0.1f * scale;
    values.lsud = 0.3f * scale;
    values.rsud = -0.45f * scale;
    values.lslr = 0.6f * scale;
    values.rslr = -0.2f * scale;
}

}  // namespace long_templates
