#include <utility>

#include "host/host_model.h"
#include "src/host_state.h"

namespace host {

void HostModel::hookEvent(std::string eventName, std::function<void(std::string)> callback,
                          OwnerId owner) {
    if (!state_->accepts(owner) || !callback) {
        return;
    }
    state_->noteRegistration({RegistrationCall::Kind::Hook, owner, eventName});
    state_->hooks.push_back(std::make_shared<HookEntry>(
        HookEntry{owner, EventHook{std::move(eventName), std::move(callback)}}));
}

void HostModel::registerDrawable(std::function<void(CanvasWrapper)> callback, OwnerId owner) {
    if (!state_->accepts(owner) || !callback) {
        return;
    }
    state_->noteRegistration({RegistrationCall::Kind::FrameCallback, owner, ""});
    state_->drawables.push_back(
        std::make_shared<DrawableEntry>(DrawableEntry{owner, std::move(callback)}));
}

void HostModel::fireEvent(const std::string& eventName) {
    std::vector<std::shared_ptr<HookEntry>> hooked;
    for (const auto& entry : state_->hooks) {
        if (entry->callable.eventName == eventName) {
            hooked.push_back(entry);
        }
    }
    for (const auto& entry : hooked) {
        if (entry->alive) {
            state_->guarded(entry->owner, "hook", eventName,
                            [&] { entry->callable.callback(eventName); });
        }
    }
}

void HostModel::runFrame() {
    ++state_->frameNumber;
    // The record covers one frame; kept for a whole session it would grow
    // with every frame the host runs.
    state_->queries.clear();
    const CanvasWrapper canvas(state_->frameNumber);
    // Callbacks registered during this frame run from the next one on. The
    // copy's storage is taken out of the state while in use, so a frame run
    // from inside a callback gets a fresh one instead of overwriting it.
    std::vector<std::shared_ptr<DrawableEntry>> snapshot = std::move(state_->frameSnapshot);
    snapshot.assign(state_->drawables.begin(), state_->drawables.end());
    for (const auto& entry : snapshot) {
        if (entry->alive) {
            state_->guarded(entry->owner, "frame callback", "", [&] { entry->callable(canvas); });
        }
    }
    // Released here, not at the next frame: a dropped plug-in's callback must
    // not outlive the frame in which it was dropped.
    snapshot.clear();
    state_->frameSnapshot = std::move(snapshot);
}

std::uint64_t HostModel::frameNumber() const {
    return state_->frameNumber;
}

}  // namespace host
