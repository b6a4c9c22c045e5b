#include "stickweaver/stickweaver.h"

#include <string>

namespace {

// Owns the one plug-in object between getPlugin and deleteMe.
std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> thePlugin;

constexpr const char* kReplayBegin = "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";
constexpr const char* kReplayEnd = "Function GameEvent_Soccar_TA.ReplayPlayback.EndState";

}  // namespace

extern "C" {

const PluginInfoRecord exports = {
    kPluginInterfaceVersion,
    0,
    __FILE__,
    "stickweaver",
    "drive game variables from controller triggers and sticks",
    "1.3",
    1,
    0,
    &getPlugin,
    &deleteMe,
};

std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin() {
    if (!thePlugin) {
        // Made from a stickweaver pointer, so the control block destroys it as
        // one: the base class has no virtual destructor.
        thePlugin = std::shared_ptr<stickweaver>(new stickweaver());
    }
    return &thePlugin;
}

void deleteMe() {
    if (!thePlugin) {
        return;
    }
    // Moving empties the process-wide pointer before the object can go, so
    // nothing that runs during destruction finds a half-destroyed plug-in there.
    const auto released = std::move(thePlugin);
}

}  // extern "C"

void stickweaver::onLoad() {
    registerTemplateSlots();
    registerSettings();
    registerCallbacks();
}

void stickweaver::registerTemplateSlots() {
    for (std::size_t i = 0; i < sw::kTemplateSlots; ++i) {
        const std::string name = sw::templateSlotName(i);
        commands[i] = std::make_shared<std::string>("");
        const std::string description = "Command " + std::to_string(i + 1) + " to execute";
        cvarManager->registerCvar(name, "", description, true, false, 0.0f, false, 0.0f, true)
            .bindTo(commands[i]);
        // A template typed before this load (or kept across a reload) is
        // already in the host; take it over.
        if (CVarWrapper existing = cvarManager->getCvar(name)) {
            *commands[i] = existing.getStringValue();
        }
        lastCommands[i] = "";
    }
}

void stickweaver::registerSettings() {
    controllerIndex = std::make_shared<int>(-1);
    cvarManager
        ->registerCvar(sw::kControllerIndexSetting, "-1",
                       "Locked controller index (-1 = Auto-find)", true, true, -1.0f, true, 3.0f,
                       true)
        .bindTo(controllerIndex);

    logInputs = std::make_shared<bool>(false);
    cvarManager
        ->registerCvar(sw::kLogInputsSetting, "0", "Show live controller values in console", true,
                       true, 0.0f, true, 1.0f, true)
        .bindTo(logInputs);

    forceExecute = std::make_shared<bool>(false);
    cvarManager
        ->registerCvar(sw::kForceExecuteSetting, "0", "Always use executeCommand", true, false,
                       0.0f, false, 0.0f, true)
        .bindTo(forceExecute);

    logMode = std::make_shared<int>(0);
    cvarManager
        ->registerCvar(sw::kLogModeSetting, "0", "0=None, 1=On Change, 2=Always", true, true, 0.0f,
                       true, 2.0f, true)
        .bindTo(logMode);

    workWhileSpectating = std::make_shared<bool>(false);
    cvarManager
        ->registerCvar(sw::kWorkWhileSpectatingSetting, "0", "work while spectating", true, false,
                       0.0f, false, 0.0f, true)
        .bindTo(workWhileSpectating);
}

void stickweaver::registerCallbacks() {
    // Plain pointers on purpose: the host drops these callbacks before it lets
    // the plug-in go, so they never outlive the object.
    stickweaver* self = this;
    gameWrapper->HookEvent(kReplayBegin,
                           [self](std::string) { self->replayPlaybackActive = true; });
    gameWrapper->HookEvent(kReplayEnd, [self](std::string) { self->replayPlaybackActive = false; });
    gameWrapper->RegisterDrawable([self](CanvasWrapper canvas) { self->onFrame(canvas); });
}
