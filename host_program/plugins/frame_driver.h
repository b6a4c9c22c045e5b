#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fault_log.h"
#include "host/host_model.h"
#include "module_calls.h"

namespace swhost {

// Runs frames and fires game events: every module callback goes through here,
// on the one thread that runs the host, so no two module calls ever overlap.
class FrameDriver {
public:
    FrameDriver(host::HostModel& host, ModuleCalls& calls, FaultLog& faults)
        : host_(host), calls_(calls), faults_(faults) {}

    // One frame: the plug-ins' frame callbacks, then the host actions they
    // asked for (an unload waits until here), then the after-frame observers.
    void runFrame();
    void fireEvent(const std::string& eventName);

    // Observers run after every frame, outside module code.
    void addAfterFrame(std::function<void()> observer);

private:
    host::HostModel& host_;
    ModuleCalls& calls_;
    FaultLog& faults_;
    std::vector<std::function<void()>> afterFrame_;
};

}  // namespace swhost
