#pragma once

#include "host_options.h"
#include "host_session.h"

namespace host_program {

// The run of a tape from start to end (--tape FILE), whose output a template
// author keeps as a golden file: the tape plays into a virtual pad in the
// slot it was taken from, with the plug-in locked to that slot, in free play
// unless the start-up files set another state; one tape frame a frame, as
// fast as they run, until the tape ends. Nothing is read from standard
// input. Shuts the session down. Returns the exit code: 0; 1 when start-up
// failed or the settings could not be saved; 2 when the tape cannot be
// played (it cannot be opened or is damaged: the error names its line);
// 128 plus the signal's number when a signal stopped it.
int runTape(HostSession& session, const HostOptions& options);

}  // namespace host_program
