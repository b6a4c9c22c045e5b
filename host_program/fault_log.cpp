/*
 * Folds a fault repeated frame after frame into one line and a count. With one fault in three
 * successive frames, the first report prints, the next two only count, and the endFrame of the
 * first frame without it prints "2 more times".
 */
#include "fault_log.h"

namespace swhost {

void FaultLog::report(const std::string& plugin, const std::string& what) {
    if (active_ && plugin == lastPlugin_ && what == lastWhat_) {
        ++repeats_;
        seenThisFrame_ = true;
        return;
    }
    // Must run before the names change, or the old count would be printed under the new fault.
    closeRepeat();
    output_.info("fault: plug-in '" + plugin + "' failed in " + what + " (the host goes on)");
    lastPlugin_ = plugin;
    lastWhat_ = what;
    active_ = true;
    seenThisFrame_ = true;
    repeats_ = 0;
}

void FaultLog::endFrame() {
    if (active_ && !seenThisFrame_) {
        closeRepeat();
    }
    seenThisFrame_ = false;
}

void FaultLog::flush() {
    closeRepeat();
}

void FaultLog::closeRepeat() {
    if (active_ && repeats_ > 0) {
        output_.info("fault: plug-in '" + lastPlugin_ + "' failed the same way " +
                     std::to_string(repeats_) + " more time" + (repeats_ == 1 ? "" : "s"));
    }
    active_ = false;
    repeats_ = 0;
}

}  // namespace swhost
