#pragma once

#include <string>
#include <utility>

namespace host_program {

// How a failure travels in the host program, from where it is found to the
// one place that reports it: a function that can fail returns bool and, when
// it returns false, has put in *err one line that says what failed and why,
// with neither "error: " nor a place in front ("cannot load x.so: no such
// file"). A caller that passes the failure on may put what it was doing in
// front. Whoever reports it writes it with ConsoleOutput::error, which adds
// "error: " and the file and line being run: the console for a command's
// handler (see Console::addCommand), main for the start-up and the command
// line, ModuleCalls for an action a plug-in asked for.
//
// Some work has many failures to tell, or tells them amid lines of its own:
// running console lines (a script, exec, the settings file, the lines that
// wait for a plug-in) and saving the settings. It reports each failure
// through ConsoleOutput::error as it comes, with its FILE:LINE, and returns
// whether there was none. A handler whose only failure was told that way
// leaves *err empty: the console has nothing to add.
//
// Code that calls a library that throws or returns its own kind of error
// (CLI11, std::filesystem, the system, module code) turns it into this form
// where it calls the library; the host model's reports reach ConsoleOutput
// through the sinks HostSession gives it.

// Puts why in *err and returns false, for `return fail(err, "...");`.
inline bool fail(std::string* err, std::string why) {
    *err = std::move(why);
    return false;
}

}  // namespace host_program
