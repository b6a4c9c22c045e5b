#pragma once

#include <cstdint>
#include <string>

#include "console_output.h"

namespace swhost {

// Reports exceptions that escaped module code. A module that throws on every
// frame would otherwise write one line per frame: the same fault in frame
// after frame is reported once and then counted until it stops.
class FaultLog {
public:
    explicit FaultLog(ConsoleOutput& output) : output_(output) {}

    // what is "<where>: <message>", where names the call ("frame callback").
    void report(const std::string& plugin, const std::string& what);

    // A frame ended: a fault that did not come back in it is over.
    void endFrame();

    // Writes the count of a repeat that is still running (at unload or exit).
    void flush();

private:
    void closeRepeat();

    ConsoleOutput& output_;
    std::string lastPlugin_;
    std::string lastWhat_;
    bool active_ = false;
    bool seenThisFrame_ = false;
    std::uint64_t repeats_ = 0;
};

}  // namespace swhost
