#pragma once

#include <cstdio>

namespace host_program {

// Standard input, output and error as the host found them at start.

// Gives each of the three descriptors that is closed (a shell's ">&-") the
// null device, so that no file the host opens later takes its number and
// gets the lines meant for the stream; and remembers which were closed. To
// be called first thing in main.
void holdStandardDescriptors();

// EBADF when stream (stdout or stderr) was closed at start, so that a write
// to it fails as it would have; 0 otherwise.
int standardStreamClosedError(std::FILE* stream);

// Whether standard input was closed at start.
bool standardInputClosed();

}  // namespace host_program
