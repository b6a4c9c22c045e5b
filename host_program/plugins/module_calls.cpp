#include "module_calls.h"

#include <exception>
#include <utility>

namespace swhost {

void ModuleCalls::enter(const std::function<void()>& call) {
    struct Depth {
        ModuleCalls& calls;
        explicit Depth(ModuleCalls& c) : calls(c) {
            ++calls.depth_;
            calls.output_.pauseCounting();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        ~Depth() {
            calls.output_.resumeCounting();
            --calls.depth_;
        }
    } depth(*this);
    call();
}

void ModuleCalls::runOrDefer(std::function<void()> action, std::string requester) {
    if (inside()) {
        deferred_.push_back({std::move(action), std::move(requester)});
        return;
    }
    action();
}

void ModuleCalls::runDeferred() {
    while (!inside() && !deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        // Module code asked for these, so their errors are reported like
        // the module's other doings: shown, not held against a console line.
        output_.pauseCounting();
        for (auto& deferred : batch) {
            try {
                deferred.action();
            } catch (const std::exception& failure) {
                output_.error(deferred.requester + failure.what());
            }
        }
        output_.resumeCounting();
    }
}

}  // namespace swhost
