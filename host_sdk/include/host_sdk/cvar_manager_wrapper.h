#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host_sdk/cvar_wrapper.h"
#include "host_sdk/sdk_export.h"

namespace host {
class HostModel;
}

// The host console as one plug-in sees it. Everything a plug-in registers
// through it is recorded against that plug-in.
class PLUGINSDK_API CVarManagerWrapper {
public:
    CVarManagerWrapper(std::shared_ptr<host::HostModel> host, std::uint64_t owner);

    // Registers a variable, or returns the existing one of that name (keeping its value).
    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description,
                             bool searchable, bool hasMin, float min, bool hasMax, float max,
                             bool saveToConfig);

    // A handle that tests false when no variable has that name.
    CVarWrapper getCvar(std::string name);

    // Runs a console line; with log set the host records the line in its console log.
    void executeCommand(std::string command, bool log = true);

    // Writes one line to the console log.
    void log(std::string text);

private:
    std::shared_ptr<host::HostModel> host_;
    std::uint64_t owner_;
};
