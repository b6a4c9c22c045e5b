// A plug-in that misbehaves on demand, for the host's fault and unload tests:
//   thrower_frame 1   its frame callback throws
//   thrower_frame 2   it throws a message that changes with every call
//   thrower_hook 1    its replay-playback hooks throw
//   thrower_run TEXT  its next frame runs TEXT through executeCommand (once
//                     per new text), e.g. "unload thrower" from inside a frame
#include <stdexcept>
#include <string>

#include "test_module_record.h"

// A second build of the same plug-in gives another version, to show that a
// reload picks up the file as it is now.
#if !defined(THROWER_VERSION)
#define THROWER_VERSION "0.1"
#endif

namespace {

const char* const kBegin = "Function GameEvent_Soccar_TA.ReplayPlayback.BeginState";
const char* const kEnd = "Function GameEvent_Soccar_TA.ReplayPlayback.EndState";

class Thrower : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override {
        frameThrows_ = std::make_shared<int>(0);
        hookThrows_ = std::make_shared<bool>(false);
        run_ = std::make_shared<std::string>();
        cvarManager
            ->registerCvar("thrower_frame", "0", "Throw from the frame callback", true, true, 0.0f,
                           true, 2.0f, false)
            .bindTo(frameThrows_);
        cvarManager
            ->registerCvar("thrower_hook", "0", "Throw from the replay hooks", true, true, 0.0f,
                           true, 1.0f, false)
            .bindTo(hookThrows_);
        cvarManager
            ->registerCvar("thrower_run", "", "A console line to run from the next frame", true,
                           false, 0.0f, false, 0.0f, false)
            .bindTo(run_);
        for (const char* event : {kBegin, kEnd}) {
            gameWrapper->HookEvent(event, [this](const std::string& name) { onEvent(name); });
        }
        gameWrapper->RegisterDrawable([this](CanvasWrapper) { onFrame(); });
    }

private:
    void onFrame() {
        ++calls_;
        if (*frameThrows_ == 1) {
            throw std::runtime_error("thrown on purpose");
        }
        if (*frameThrows_ == 2) {
            throw std::runtime_error("thrown in call " + std::to_string(calls_));
        }
        if (!run_->empty() && *run_ != lastRun_) {
            lastRun_ = *run_;
            cvarManager->executeCommand(lastRun_, false);
        }
    }

    void onEvent(const std::string& name) {
        if (*hookThrows_) {
            throw std::runtime_error("thrown on purpose from a hook");
        }
        cvarManager->log("thrower saw " + name);
    }

    std::shared_ptr<int> frameThrows_;
    std::shared_ptr<bool> hookThrows_;
    std::shared_ptr<std::string> run_;
    std::string lastRun_;
    unsigned long calls_ = 0;
};

std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> thePlugin;

}  // namespace

TEST_MODULE_EXPORT std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin() {
    if (!thePlugin) {
        thePlugin = std::shared_ptr<Thrower>(new Thrower());
    }
    return &thePlugin;
}

TEST_MODULE_EXPORT void deleteMe() {
    thePlugin.reset();
}

TEST_MODULE_EXPORT const TestModuleRecord exports = {
    95, 0, __FILE__,   "thrower", "a plug-in that fails on demand", THROWER_VERSION,
    1,  0, &getPlugin, &deleteMe,
};
