#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "host/host_model.h"
#include "live_view_text.h"

namespace swhost {

// The line each template slot yields this frame; "" for a slot that yields none.
using SlotLines = std::array<std::string, sw::kTemplateSlots>;

// Tells which template slot each delivery came from and keeps the last line
// every slot delivered. A delivery does not name its slot, so it is matched
// against the lines the slots yield now; slots deliver in order within a
// frame, so the search goes on from the slot after the last match.
class SlotDeliveries {
public:
    // linesNow is asked at most once a frame, at the frame's first delivery:
    // working out the lines reads the controller and runs every template.
    explicit SlotDeliveries(std::function<SlotLines()> linesNow) : linesNow_(std::move(linesNow)) {}

    void onDelivery(const host::HostModel::Delivery& delivery);
    // A frame ended: the next one starts again at slot 1, with fresh lines.
    void endFrame();

    const SlotLines& lastDelivered() const { return lastDelivered_; }

private:
    std::function<SlotLines()> linesNow_;
    std::optional<SlotLines> frameLines_;
    SlotLines lastDelivered_;
    std::size_t nextSlot_ = 0;
};

}  // namespace swhost
