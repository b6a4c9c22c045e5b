#include "web/nine_template_frame.h"

#include "stickweaver/templates/delivery_rules.h"

namespace web {

namespace {

constexpr std::array<const char*, sw::kTemplateSlots> kTemplates = {
    "boost_power 1+lt*2",     "steer_sensitivity 2^lslr", "camera_swivel rslr*90",
    "echo trigger at lt",     "camera_swivel 90*(rslr)",  "boost_power bt*100",
    "steer_sensitivity lsud", "echo lsup rsdown",         "camera_swivel (rsud+1)/2*lt",
};

}  // namespace

const std::array<const char*, sw::kTemplateSlots>& NineTemplateFrames::templates() {
    return kTemplates;
}

NineTemplateFrames::NineTemplateFrames() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].templateText = kTemplates[i];
    }
}

sw::RawGamepad NineTemplateFrames::sweepPad(std::uint32_t frame) {
    const auto axis = [frame](std::uint32_t stride) {
        return static_cast<std::int16_t>(static_cast<std::int32_t>((frame * stride) % 65536u) -
                                         32768);
    };
    return sw::RawGamepad{static_cast<std::uint8_t>(frame % 256u),
                          static_cast<std::uint8_t>((frame * 7u) % 256u),
                          axis(331u),
                          axis(613u),
                          axis(997u),
                          axis(1201u)};
}

std::size_t NineTemplateFrames::run(std::uint32_t first, std::uint32_t count) {
    std::size_t decided = 0;
    for (std::uint32_t frame = first; frame != first + count; ++frame) {
        sw::ControllerValues = sw::readingsFromGamepad(sweepPad(frame));
        for (Slot& slot : slots_) {
            const std::string* line = slot.line.yield(slot.templateText);
            if (line == nullptr) {
                continue;
            }
            if (sw::deliveryLogFlag(0, frame, *line != slot.lastDelivered)) {
                slot.lastDelivered = *line;
                ++decided;
            }
        }
    }
    return decided;
}

}  // namespace web
