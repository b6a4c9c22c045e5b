#pragma once

namespace host_program {

// Standard input, output or error the host was started without (a shell's
// "<&-"): each is opened on the null device, so that no file the host opens
// later takes its number, and a save's new file never receives the lines
// meant for the screen. Called first thing, before any file is opened.
void keepStandardStreamsOpen();

// Whether standard input was closed when the host started.
bool standardInputWasClosed();

}  // namespace host_program
