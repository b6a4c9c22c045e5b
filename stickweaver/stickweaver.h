#pragma once

#include <array>
#include <memory>
#include <string>

#include "host_sdk/canvas_wrapper.h"
#include "host_sdk/cvar_manager_wrapper.h"
#include "host_sdk/plugin.h"
#include "host_sdk/plugin_info.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/template_frame.h"

#if defined(_WIN32)
#define STICKWEAVER_EXPORT __declspec(dllexport)
#else
#define STICKWEAVER_EXPORT __attribute__((visibility("default")))
#endif

// The plug-in object. The host makes exactly one through getPlugin, fills the
// two base handles and calls onLoad; from then on the host calls onFrame once
// per rendered frame. Settings are shared values the host console keeps
// current; they are read at the moment of use, never cached.
class stickweaver final : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override;

    // The per-frame tick; the canvas is never drawn on.
    void onFrame(CanvasWrapper canvas);
    // Chooses and reads the controller, publishing ControllerValues.
    void pollController(std::shared_ptr<CVarManagerWrapper> manager);
    // Turns each template into its command line and delivers the changed ones.
    void processCommands();

    bool replayPlaybackActive = false;
    std::shared_ptr<bool> workWhileSpectating;
    std::shared_ptr<int> logMode;
    std::shared_ptr<bool> forceExecute;
    std::array<std::shared_ptr<std::string>, sw::kTemplateSlots> commands;
    std::array<std::string, sw::kTemplateSlots> lastCommands;
    std::shared_ptr<bool> logInputs;
    std::shared_ptr<int> controllerIndex;

private:
    void registerTemplateSlots();
    void registerSettings();
    void registerCallbacks();
    void writeInputLog();
    void setControllerIndex(CVarManagerWrapper& manager, int slot);

    // The dispatch's frame, with each slot's line kept from frame to frame.
    sw::TemplateFrame frame_{sw::TemplateFrame::Table::Refreshed};
};

extern "C" {
STICKWEAVER_EXPORT extern const PluginInfoRecord exports;
STICKWEAVER_EXPORT std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin();
STICKWEAVER_EXPORT void deleteMe();
}
