#pragma once

#include <string>
#include <vector>

#include "host_session.h"

namespace host_program {

// The start of every run: reads the settings file, loads the modules named
// on the command line and runs the --exec files, in that order; false when
// any of it failed (each failure said why).
bool startUp(HostSession& session, const std::vector<std::string>& loads,
             const std::vector<std::string>& execs);

// Locks the plug-in to a controller slot, as a tape's run does, when a
// loaded plug-in has the setting for it.
void lockControllerSlot(HostSession& session, int slot);

}  // namespace host_program
