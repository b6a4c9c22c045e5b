#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "host/host_model.h"
#include "plugins/fault_log.h"

namespace host_program {

// Every call into module code goes through here, on the one thread that runs
// the host, so no two module calls ever overlap: frames, game events and the
// registry's calls. It also knows when module code is on the stack. A module
// may run "unload" through executeCommand from its own frame callback;
// closing its library there would pull the code out from under the running
// call, so such actions wait until the outermost module call has returned.
class ModuleCalls {
public:
    ModuleCalls(host::HostModel& host, ConsoleOutput& output, FaultLog& faults)
        : host_(host), output_(output), faults_(faults) {}

    // Runs call as module code: host actions it asks for are deferred.
    void enter(const std::function<void()>& call);

    bool inside() const { return depth_ > 0; }

    // An action a console command asks of the host: returns whether it
    // succeeded, *err saying why not (see failure.h).
    using Action = std::function<bool(std::string* err)>;

    // Runs action now when no module code is on the stack, and returns what
    // it returns; otherwise keeps it for later and returns true. A deferred
    // action's failure is reported when it runs, after requester (who asked
    // for it).
    bool runOrDefer(Action action, std::string* err, std::string requester = {});

    // Runs the actions deferred so far (and any they defer in turn),
    // reporting their failures. Does nothing while module code is on the stack.
    void runDeferred();

    // One frame: the before-frame observers, the plug-ins' frame callbacks,
    // then the host actions they asked for (an unload waits until here), then
    // the after-frame observers.
    void runFrame();
    void fireEvent(const std::string& eventName);

    // Observers run before and after every frame, outside module code.
    void addBeforeFrame(std::function<void()> observer);
    void addAfterFrame(std::function<void()> observer);

private:
    host::HostModel& host_;
    ConsoleOutput& output_;
    FaultLog& faults_;
    int depth_ = 0;
    struct Deferred {
        Action action;
        std::string requester;
    };
    std::vector<Deferred> deferred_;
    std::vector<std::function<void()>> beforeFrame_;
    std::vector<std::function<void()>> afterFrame_;
};

}  // namespace host_program
