/*
 * Sets up a complete plug-in session on a host model and lets benchmarks drive it frame by frame.
 * The constructor resets the process-wide values, gives the host the game's console, loads the
 * plug-in, fills its template slots and locks the controller. A caller then holds a pad and runs
 * frames, while a temporary observer on the host counts or records what is delivered. The
 * destructor takes the plug-in out of the host before it calls deleteMe.
 */
#include "loaded_plugin.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "controller/scripted_xinput.h"
#include "frame_scene.h"
#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"

namespace {

// Throws instead of returning null, so callers can use the result at once and a renamed variable
// stops the set-up with its name in the message.
std::shared_ptr<host::ConsoleVariable> variableNamed(host::HostModel& host,
                                                     const std::string& name) {
    auto variable = host.findVariable(name);
    if (!variable) {
        throw std::logic_error("the plug-in registered no variable " + name);
    }
    return variable;
}

void addGameConsole(host::HostModel& host) {
    for (const std::string_view name : frame_scene::kGameVariables) {
        host.registerVariable(std::string(name), "0", "game setting", host::VariableLimits{}, true,
                              false)
            ->setKind(host::VariableKind::Float);
    }
    for (const std::string_view name : frame_scene::kGameCommands) {
        // The command ignores its arguments and reports success, so an executed line costs little
        // beyond the host's own handling.
        host.registerCommand(std::string(name), "game command",
                             [](const std::vector<std::string>&) { return true; });
    }
}

}  // namespace

LoadedPlugin::LoadedPlugin() {
    // The module's process-wide values as a fresh load finds them.
    scripted_xinput::reset();
    sw::ControllerValues = sw::ControllerReadings{};
    sw::frameCounter = 0;

    host_ = host::HostModel::create();
    addGameConsole(*host_);
    host_->gameState() = host::GameState{host::GameMode::Freeplay, true, true};
    auto* plugin = static_cast<stickweaver*>(getPlugin()->get());
    owner_ = host_->attach("stickweaver", *plugin);
    // Has to come before the lookups below, which expect the plug-in to have registered its
    // variables.
    plugin->onLoad();

    for (std::size_t slot = 0; slot < frame_scene::kTemplates.size(); ++slot) {
        // Variable names count from 1 while the array counts from 0: kTemplates[0] goes to
        // aCommand1 and kTemplates[8] to aCommand9.
        const std::string name = "aCommand" + std::to_string(slot + 1);
        if (!variableNamed(*host_, name)->setText(frame_scene::kTemplates[slot]).ok) {
            throw std::logic_error("the host refused a frame template in " + name);
        }
    }
    // Locked, so each frame reads exactly one slot, as a player's session does
    // once auto-find has found the pad.
    variableNamed(*host_, "stickweaver_ControllerIndex")->setInt(0);
}

LoadedPlugin::~LoadedPlugin() {
    host_->dropPlugin(owner_);
    deleteMe();
}

void LoadedPlugin::holdPad(const XINPUT_GAMEPAD& pad) {
    // The scripted XInput records every read; starting its record afresh keeps
    // it from growing, and reallocating, inside a timed loop.
    scripted_xinput::reset();
    // Slot 0 is the one the constructor locked the controller to.
    scripted_xinput::plug(0, pad);
}

LoadedPlugin::Deliveries LoadedPlugin::deliveriesDuring(const std::function<void()>& frames) {
    Deliveries seen;
    host_->setDeliveryObserver([&seen](const host::HostModel::Delivery& delivery) {
        if (delivery.kind == host::HostModel::Delivery::Kind::DirectSet) {
            ++seen.directSets;
        } else {
            ++seen.executed;
        }
    });
    frames();
    // The observer refers to the local seen, so it is taken off before that variable goes out of
    // scope.
    host_->setDeliveryObserver(nullptr);
    return seen;
}

std::vector<host::HostModel::Delivery> LoadedPlugin::recordDeliveries(
    const std::function<void()>& frames) {
    // Copies every delivery and so allocates as the list grows, which makes this a method for
    // set-up rather than for a timed loop.
    std::vector<host::HostModel::Delivery> recorded;
    host_->setDeliveryObserver(
        [&recorded](const host::HostModel::Delivery& delivery) { recorded.push_back(delivery); });
    frames();
    host_->setDeliveryObserver(nullptr);
    return recorded;
}

std::shared_ptr<CVarManagerWrapper> LoadedPlugin::console() const {
    return getPlugin()->get()->cvarManager;
}

std::string LoadedPlugin::firstLogLine() const {
    const std::vector<std::string>& lines = host_->logLines();
    // The result is a copy, so it does not change when the host logs more.
    return lines.empty() ? std::string() : lines.front();
}
