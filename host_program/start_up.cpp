/*
 * Takes a session through its start and goes on after a failure, so later modules and files still
 * get their turn and the result tells whether every step succeeded.
 */
#include "start_up.h"

#include "stickweaver/templates/console_names.h"

namespace host_program {

bool startUp(HostSession& session, const std::vector<std::string>& loads,
             const std::vector<std::string>& execs) {
    bool succeeded = session.readConfig();
    const auto reported = [&session](bool done, const std::string& err) {
        // A failure that leaves err empty prints nothing here but still counts.
        if (!done && !err.empty()) {
            session.output().error(err);
        }
        return done;
    };
    for (const auto& module : loads) {
        std::string err;
        // The load stands left of && so that an earlier failure cannot skip it.
        succeeded = reported(session.registry().load(module, &err), err) && succeeded;
    }
    for (const auto& file : execs) {
        std::string err;
        succeeded = reported(session.exec(file, &err), err) && succeeded;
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
