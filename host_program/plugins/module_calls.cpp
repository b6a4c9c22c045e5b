/*
 * Tracks how deeply module calls are nested in depth_ and queues host actions while it is above
 * zero. runFrame and fireEvent enter module code, then empty the queue through runDeferred once
 * the outermost call is back.
 */
#include "plugins/module_calls.h"

#include <utility>

namespace host_program {

void ModuleCalls::enter(const std::function<void()>& call) {
    // The destructor lowers the depth even when call throws; otherwise inside() would stay true
    // and deferred actions would never run.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        ~Depth() { --depth; }
    } depth(depth_);
    call();
}

bool ModuleCalls::runOrDefer(Action action, std::string* err, std::string requester) {
    if (inside()) {
        deferred_.push_back({std::move(action), std::move(requester)});
        return true;
    }
    return action(err);
}

void ModuleCalls::runDeferred() {
    while (!inside() && !deferred_.empty()) {
        // The queue is moved out first because an action may enter module code that defers more,
        // and growing the vector being looped over would break the loop. The outer loop picks up
        // those additions.
        auto batch = std::move(deferred_);
        deferred_.clear();
        // Module code asked for these, so what they report is the module's
        // doing; no console line waits for their answer.
        for (auto& deferred : batch) {
            std::string err;
            if (!deferred.action(&err) && !err.empty()) {
                output_.error(deferred.requester + err);
            }
        }
    }
}

void ModuleCalls::runFrame() {
    for (const auto& observer : beforeFrame_) {
        observer();
    }
    enter([this] { host_.runFrame(); });
    runDeferred();
    faults_.endFrame();
    for (const auto& observer : afterFrame_) {
        observer();
    }
}

void ModuleCalls::fireEvent(const std::string& eventName) {
    enter([&] { host_.fireEvent(eventName); });
    runDeferred();
}

void ModuleCalls::addBeforeFrame(std::function<void()> observer) {
    beforeFrame_.push_back(std::move(observer));
}

void ModuleCalls::addAfterFrame(std::function<void()> observer) {
    afterFrame_.push_back(std::move(observer));
}

}  // namespace host_program
