#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host_sdk/actor_wrapper.h"
#include "host_sdk/canvas_wrapper.h"
#include "host_sdk/sdk_export.h"

namespace host {
class HostModel;
}

// The game as one plug-in sees it. Hooks and draw callbacks are recorded
// against that plug-in and never called again once the host lets it go.
class PLUGINSDK_API GameWrapper {
public:
    GameWrapper(std::shared_ptr<host::HostModel> host, std::uint64_t owner);

    bool IsInFreeplay();
    bool IsInCustomTraining();
    bool IsInOnlineGame();
    bool IsInReplay();

    CameraWrapper GetCamera();
    CarWrapper GetLocalCar();

    // The callback runs, with the event name, each time the named game event fires.
    void HookEvent(std::string eventName, std::function<void(std::string)> callback);

    // The callback runs once per rendered frame.
    void RegisterDrawable(std::function<void(CanvasWrapper)> callback);

private:
    std::shared_ptr<host::HostModel> host_;
    std::uint64_t owner_;
};
