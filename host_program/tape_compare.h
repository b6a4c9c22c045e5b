#pragma once

#include "host_options.h"
#include "host_session.h"

namespace host_program {

// --compare A.cfg B.cfg --tape FILE: runs the tape through the templates of
// each file, each in a session and a plug-in of its own (the --load modules,
// or stickweaver from the module folder), both locked to the tape's slot in
// free play unless the files set another state, frame by frame side by
// side, and prints only the frames in which their deliveries differ, with
// the deliveries that differ in two columns. Nothing else of the two runs is
// shown but the errors of their start. Returns 0 when the deliveries never
// differ, 1 when they do, 2 on an error (start-up, or a tape that cannot be
// played), 128 plus the signal's number when a signal stopped it.
int runCompare(const HostOptions& options, const SessionSettings& settings);

}  // namespace host_program
