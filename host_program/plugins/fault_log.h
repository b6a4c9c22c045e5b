#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "console/console_output.h"

namespace host_program {

// Reports exceptions that escaped module code, as errors that name the
// plug-in. A callback that throws on every frame would otherwise write one
// line per frame: a fault from the same callback of the same plug-in, in
// frame after frame, is reported once and then counted until a frame passes
// without it, whatever its message says; the count ends with the last message.
class FaultLog {
public:
    explicit FaultLog(ConsoleOutput& output) : output_(output) {}

    // where names the callback ("frame callback", "hook \"<event>\"").
    void report(const std::string& plugin, const std::string& where, const std::string& message);

    // A frame ended: a fault that did not come back in it is over.
    void endFrame();

    // Writes the counts of repeats still running (at unload or exit).
    void flush();

private:
    struct Repeat {
        std::uint64_t more = 0;
        std::string lastMessage;
        bool seenThisFrame = true;
    };
    using Callback = std::pair<std::string, std::string>;  // plug-in, where

    void close(const Callback& callback, const Repeat& repeat);
    void write(const std::string& message);

    ConsoleOutput& output_;
    std::map<Callback, Repeat> running_;
};

}  // namespace host_program
