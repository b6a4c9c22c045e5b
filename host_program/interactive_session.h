#pragma once

#include <functional>

#include "host_session.h"
#include "terminal.h"

namespace swhost {

struct InteractiveSettings {
    double framesPerSecond = 120.0;
    // Runs once the console is on the terminal, before the first frame.
    std::function<void()> atStart;
};

// The interactive front end: a steady frame loop at the given rate, with the
// console on the terminal. Console lines run between frames on the same
// thread as every module call; waiting for input never delays a frame.
// Adds the commands that only make sense here (pause, resume, live), and
// shuts the session down before it returns. Returns the exit code.
int runInteractive(HostSession& session, Terminal& terminal, const InteractiveSettings& settings);

}  // namespace swhost
