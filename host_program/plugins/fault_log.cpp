/*
 * Keeps a map entry for each plug-in and callback whose fault is still running. report writes the
 * first fault and counts later ones, endFrame closes entries not seen since the last frame ended,
 * and flush closes them all.
 */
#include "plugins/fault_log.h"

#include "host/host_model.h"

namespace host_program {

void FaultLog::report(const std::string& plugin, const std::string& where,
                      const std::string& message) {
    const Callback callback{plugin, where};
    if (const auto found = running_.find(callback); found != running_.end()) {
        ++found->second.more;
        found->second.lastMessage = message;
        found->second.seenThisFrame = true;
        return;
    }
    write(host::HostModel::faultSubject(plugin, where) + ": " + message + " (the host goes on)");
    running_.emplace(callback, Repeat{});
}

void FaultLog::endFrame() {
    // A callback that throws in frames 1 to 3 gets one line at first and more reaches 2; frame 4
    // ends with seenThisFrame still false, so the entry is closed with "2 more times".
    for (auto it = running_.begin(); it != running_.end();) {
        if (!it->second.seenThisFrame) {
            close(it->first, it->second);
            it = running_.erase(it);
        } else {
            it->second.seenThisFrame = false;
            ++it;
        }
    }
}

void FaultLog::flush() {
    for (const auto& [callback, repeat] : running_) {
        close(callback, repeat);
    }
    running_.clear();
}

void FaultLog::close(const Callback& callback, const Repeat& repeat) {
    if (repeat.more == 0) {
        return;
    }
    write(host::HostModel::faultSubject(callback.first, callback.second) + " " +
          std::to_string(repeat.more) + " more time" + (repeat.more == 1 ? "" : "s") +
          ", the last: " + repeat.lastMessage);
}

void FaultLog::write(const std::string& message) {
    output_.error(message);
}

}  // namespace host_program
