#pragma once

#include <istream>
#include <string>

#include "host_session.h"

namespace swhost {

struct ScriptSettings {
    std::string name;  // as the player named the script, for error lines
    bool echo = true;  // print each line, after "> ", before running it
    bool keepGoing = false;
};

// Runs a script line by line: deterministic, frames only where it says
// "frames N". Stops at the first line that writes an error (or, with
// keepGoing, runs to the end) and names that line. Returns the exit code: 0
// when every line succeeded, 1 otherwise.
int runScript(HostSession& session, std::istream& in, const ScriptSettings& settings);

}  // namespace swhost
