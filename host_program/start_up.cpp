#include "start_up.h"

#include <stdexcept>

#include "stickweaver/templates/console_names.h"

namespace host_program {
namespace {

// Loads a module named on the command line, as "load" would; false when
// it failed (and said why).
bool loadModule(HostSession& session, const std::string& module) {
    try {
        return session.registry().load(module);
    } catch (const std::exception& failure) {
        return session.console().fail(failure.what());
    }
}

}  // namespace

bool startUp(HostSession& session, const std::vector<std::string>& loads,
             const std::vector<std::string>& execs) {
    bool succeeded = session.readConfig();
    for (const auto& module : loads) {
        succeeded = loadModule(session, module) && succeeded;
    }
    for (const auto& file : execs) {
        succeeded = session.exec(file) && succeeded;
    }
    session.finishStart();
    return succeeded;
}

void lockControllerSlot(HostSession& session, int slot) {
    if (const auto index = session.host().findVariable(sw::kControllerIndexSetting)) {
        index->setInt(slot);
    }
}

}  // namespace host_program
