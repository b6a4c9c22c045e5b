#pragma once

#include <string>

#include "console/line_reader.h"
#include "host_session.h"

namespace host_program {

struct ScriptSettings {
    std::string name;  // as the player named the script, for error lines
    bool echo = true;  // print each line, after "> ", before running it
    bool keepGoing = false;
};

// Runs a script line by line: deterministic, frames only where it says
// "frames N". Errors name SCRIPT:LINE. Stops at the first line that fails
// (or, with keepGoing, runs to the end) and names that line; a line over the
// length limit, a Ctrl-C and a request to leave stop it too. Returns the
// exit code: 0 when every line succeeded, 1 when one failed, 128 plus the
// signal's number when a signal stopped it.
int runScript(HostSession& session, LineReader& in, const ScriptSettings& settings);

}  // namespace host_program
