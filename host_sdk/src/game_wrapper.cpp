/*
 * Passes a plug-in's questions about the game, its event hooks and its draw callbacks to the
 * shared host model. Hooks and callbacks carry the owner id, by which the host removes them when
 * the plug-in is dropped.
 */
#include "host_sdk/game_wrapper.h"

#include <utility>

#include "host/host_model.h"

GameWrapper::GameWrapper(std::shared_ptr<host::HostModel> host, std::uint64_t owner)
    : host_(std::move(host)), owner_(owner) {}

bool GameWrapper::IsInFreeplay() {
    return host_->isInFreeplay();
}
bool GameWrapper::IsInCustomTraining() {
    return host_->isInCustomTraining();
}
bool GameWrapper::IsInOnlineGame() {
    return host_->isInOnlineGame();
}
bool GameWrapper::IsInReplay() {
    return host_->isInReplay();
}

// The wrapper is given the answer as of this call.
CameraWrapper GameWrapper::GetCamera() {
    return CameraWrapper(host_->cameraPresent());
}
CarWrapper GameWrapper::GetLocalCar() {
    return CarWrapper(host_->localCarPresent());
}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string)> callback) {
    host_->hookEvent(std::move(eventName), std::move(callback), owner_);
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper)> callback) {
    host_->registerDrawable(std::move(callback), owner_);
}
