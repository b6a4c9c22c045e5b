#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host_session.h"
#include "terminal/terminal.h"

namespace host_program {

struct InteractiveSettings {
    double framesPerSecond = 120.0;
    // Runs once the console is on the terminal, before the first frame.
    std::function<void()> atStart;
    // The history file; empty for none.
    std::filesystem::path historyFile;
    // Where an earlier version kept the history: while historyFile does not
    // exist, the history is read from here, and once it is written to
    // historyFile this one goes.
    std::filesystem::path formerHistoryFile;
    // Said first, once the console is on the terminal (where the files go).
    std::vector<std::string> notes;
    // Where "load" looks for modules, for Tab.
    std::filesystem::path moduleFolder;
};

// The interactive front end: a steady frame loop at the given rate, with the
// console on the terminal. Console lines run between frames on the same
// thread as every module call; waiting for input never delays a frame.
// Adds the commands that only make sense here (pause, resume, live, clear).
// Ctrl-C drops the line being typed or stops the work under way; quit,
// exit and Ctrl-D leave (see HostSession::requestQuit); SIGTERM and SIGHUP
// save and leave. Shuts the session down before it returns. Returns the exit
// code: 0, 1 when the settings could not be saved, 128 plus the signal's
// number when a signal ended it.
int runInteractive(HostSession& session, Terminal& terminal, const InteractiveSettings& settings);

}  // namespace host_program
