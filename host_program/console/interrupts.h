#pragma once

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

// The signal that asked the host to leave, or 0.
int leaveSignal();

// Standard output or error lost its reader (the tee it was piped to ended):
// the host leaves as for SIGTERM, saving its settings, instead of dying of
// SIGPIPE on its next line.
void outputLost();

// True once after the host was stopped (Ctrl-Z) and continued (fg): the
// terminal needs its editing mode again.
bool takeResume();

// True while long work should stop: a Ctrl-C is pending or the host is to leave.
bool workShouldStop();

// What stopped the work, for messages: "Ctrl-C", "SIGTERM", ...
std::string stopCause();

// The exit code of a run that ends because of the signal: 128 + its number.
int exitCodeForSignal(int signal);

}  // namespace host_program
