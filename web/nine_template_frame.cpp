/*
 * Runs the module's frame code over made-up pad readings and counts the deliveries it decides.
 * Each frame number determines its pad, so equal ranges see equal input, but lastDelivered_ and
 * activeFrames_ carry over from one run to the next.
 */
#include "web/nine_template_frame.h"

namespace web {

namespace {

constexpr std::array<const char*, sw::kTemplateSlots> kTemplates = {
    "boost_power 1+lt*2",     "steer_sensitivity 2^lslr", "camera_swivel rslr*90",
    "echo trigger at lt",     "camera_swivel 90*(rslr)",  "boost_power bt*100",
    "steer_sensitivity lsud", "echo lsup rsdown",         "camera_swivel (rsud+1)/2*lt",
};

// The nine templates, log mode 0, ForceExecute off.
struct BenchSettings {
    sw::TextView templateText(std::size_t slot) const { return kTemplates[slot]; }
    int logMode() const { return 0; }
    bool forceExecute() const { return false; }
};

struct CountedDeliveries {
    std::size_t count = 0;
    void deliver(const sw::SlotDelivery&) { ++count; }
};

}  // namespace

const std::array<const char*, sw::kTemplateSlots>& NineTemplateFrames::templates() {
    return kTemplates;
}

sw::RawGamepad NineTemplateFrames::sweepPad(std::uint32_t frame) {
    const auto axis = [frame](std::uint32_t stride) {
        // The product may wrap at 2^32, a multiple of 65536, without disturbing the remainder.
        // With stride 331, frame 100 gives 33100 - 32768 = 332.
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
    BenchSettings settings;
    CountedDeliveries decided;
    // Testing with != keeps the count right when first + count wraps past zero, where < would end
    // the loop at once.
    for (std::uint32_t frame = first; frame != first + count; ++frame) {
        frame_.run(sw::readingsFromGamepad(sweepPad(frame)), lastDelivered_, activeFrames_,
                   settings, decided);
    }
    return decided.count;
}

}  // namespace web
