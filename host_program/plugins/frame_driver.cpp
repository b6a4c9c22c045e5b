/*
 * Runs host frames and events as module code, then the actions deferred meanwhile; fault counts
 * and observers follow only once those are done.
 */
#include "frame_driver.h"

#include <utility>

namespace swhost {

void FrameDriver::runFrame() {
    calls_.enter([this] { host_.runFrame(); });
    calls_.runDeferred();
    faults_.endFrame();
    for (const auto& observer : afterFrame_) {
        observer();
    }
}

void FrameDriver::fireEvent(const std::string& eventName) {
    calls_.enter([&] { host_.fireEvent(eventName); });
    calls_.runDeferred();
}

void FrameDriver::addAfterFrame(std::function<void()> observer) {
    afterFrame_.push_back(std::move(observer));
}

}  // namespace swhost
