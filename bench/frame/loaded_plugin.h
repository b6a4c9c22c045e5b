#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/xinput.h"
#include "host/host_model.h"
#include "host_sdk/cvar_manager_wrapper.h"

// The plug-in made in-process and loaded against a fresh host model that
// holds the game's console of frame_scene, in free play, with the nine frame
// templates in its slots and its controller locked to slot 0 of the scripted
// XInput. Unloaded when it goes. Only one may exist at a time: the module's
// plug-in object and values are process-wide.
class LoadedPlugin {
public:
    LoadedPlugin();
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Puts pad in slot 0 for the next frame's read.
    void holdPad(const XINPUT_GAMEPAD& pad);
    // One host frame, which calls the plug-in's onFrame.
    void runFrame() { host_->runFrame(); }

    struct Deliveries {
        std::size_t directSets = 0;
        std::size_t executed = 0;
    };
    // What reached the game's console while frames ran.
    Deliveries deliveriesDuring(const std::function<void()>& frames);

    // Every delivery, in order, while frames ran.
    std::vector<host::HostModel::Delivery> recordDeliveries(const std::function<void()>& frames);
    // The console handle the plug-in delivers through.
    std::shared_ptr<CVarManagerWrapper> console() const;

    // The first line the host logged, empty when none: a delivery the game's
    // console refused (an unknown command, a value it would not take).
    std::string firstLogLine() const;

private:
    std::shared_ptr<host::HostModel> host_;
    host::OwnerId owner_ = 0;
};
