#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console_output.h"

namespace swhost {

// Knows when module code is on the stack. A module may run "unload" through
// executeCommand from its own frame callback; closing its library there would
// pull the code out from under the running call, so such actions wait until
// the outermost module call has returned.
class ModuleCalls {
public:
    explicit ModuleCalls(ConsoleOutput& output) : output_(output) {}

    // Runs call as module code: errors it causes are not counted against the
    // console line, and host actions it asks for are deferred.
    void enter(const std::function<void()>& call);

    bool inside() const { return depth_ > 0; }

    // Runs action now when no module code is on the stack, later otherwise.
    // A deferred action's errors start with requester (who asked for it).
    void runOrDefer(std::function<void()> action, std::string requester = {});

    // Runs the actions deferred so far (and any they defer in turn), writing
    // their failures as error lines. Does nothing while module code is on the stack.
    void runDeferred();

private:
    ConsoleOutput& output_;
    int depth_ = 0;
    struct Deferred {
        std::function<void()> action;
        std::string requester;
    };
    std::vector<Deferred> deferred_;
};

}  // namespace swhost
