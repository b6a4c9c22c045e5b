/*
 * Passes a plug-in's registrations, lookups, commands and log lines on to the shared host model.
 * Registrations and commands carry the owner id this handle was made with, and variables come back
 * as handles holding the same host and owner.
 */
#include "host_sdk/cvar_manager_wrapper.h"

#include <utility>

#include "host/host_model.h"

CVarManagerWrapper::CVarManagerWrapper(std::shared_ptr<host::HostModel> host, std::uint64_t owner)
    : host_(std::move(host)), owner_(owner) {}

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToConfig) {
    auto variable = host_->registerVariable(
        std::move(name), std::move(defaultValue), std::move(description),
        host::VariableLimits{hasMin, min, hasMax, max}, searchable, saveToConfig, owner_);
    return CVarWrapper(std::move(variable), host_, owner_);
}

CVarWrapper CVarManagerWrapper::getCvar(std::string name) {
    host_->noteLookup(name);
    auto variable = host_->findVariable(name);
    if (!variable) {
        // An empty handle tests false, so the plug-in can tell an unknown name.
        return CVarWrapper();
    }
    return CVarWrapper(std::move(variable), host_, owner_);
}

void CVarManagerWrapper::executeCommand(std::string command, bool log) {
    // Noted before the line runs, so an observer hears of it ahead of its effects.
    if (host_->observesDeliveries()) {
        host_->noteDelivery(
            {host::HostModel::Delivery::Kind::Executed, owner_, "", "", command, log});
    }
    host_->executeFor(owner_, command, log);
}

void CVarManagerWrapper::log(std::string text) {
    host_->log(std::move(text));
}
