#pragma once

#include <optional>
#include <string>

namespace host_program {

// The signals a person sends the host. Ctrl-C (SIGINT) stops the work under
// way (frames N, exec, a script) at its next frame or line and returns to the
// prompt; SIGTERM, SIGHUP and SIGQUIT (Ctrl-\; on Windows: closing the
// console, Ctrl-Break) ask the host to save and leave at its next frame or
// line. The handlers only set
// flags; the loops that do long work look at them.
void catchInterrupts();

// Clears a pending Ctrl-C; true when there was one.
bool takeInterrupt();

// True once a signal asked the host to leave or its output failed.
bool leaving();

// A write to standard output (or, with standardError, standard error)
// failed with the errno value error. A reader that has gone (EPIPE: the tee
// it was piped to ended) makes the host leave as for SIGTERM, saving its
// settings, instead of dying of SIGPIPE on its next line. Any other failure
// (a full disk, a closed stream) makes it leave the same way, and the run
// fails: nothing may pass for done that could not be written.
void outputFailed(int error, bool standardError);

// The first write failure other than a lost reader, once, as the error line
// should say it ("cannot write to standard output: No space left on
// device"); nothing when there was none or it was taken.
std::optional<std::string> takeWriteFailure();

// True once after the host was stopped (Ctrl-Z) and continued (fg): the
// terminal needs its editing mode again.
bool takeResume();

// True while long work should stop: a Ctrl-C is pending or the host is to leave.
bool workShouldStop();

// What stopped the work, for messages: "Ctrl-C", "SIGTERM", ...
std::string stopCause();

// The exit code of a run that stopped because of what workShouldStop saw:
// 128 plus the signal's number (130 for Ctrl-C), or 1 for a failed write.
int stopExitCode();

}  // namespace host_program
