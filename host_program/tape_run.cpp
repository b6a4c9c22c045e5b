#include "tape_run.h"

#include <csignal>

#include "console/interrupts.h"
#include "start_up.h"

namespace host_program {
#if !defined(_WIN32)
namespace {

// Runs frames while the tape plays; false when a signal or a request to
// leave stopped it before its end.
bool playToTheEnd(HostSession& session, int slot) {
    while (session.controllers().playing(slot)) {
        if (workShouldStop() || session.quitRequested()) {
            return false;
        }
        session.calls().runFrame();
    }
    return true;
}

}  // namespace
#endif

int runTape(HostSession& session, const HostOptions& options) {
#if defined(_WIN32)
    session.output().error(
        "--tape plays into a virtual pad; this Windows build reads XInput, "
        "which takes real controllers only");
    session.shutdown();
    return 2;
#else
    session.host().gameState().mode = host::GameMode::Freeplay;
    auto source = TapeSource::open(*options.tape, session.output());
    if (!source) {
        session.shutdown();
        return 2;
    }
    const int slot = source->header().slot;
    if (!startUp(session, options.loads, options.execs)) {
        session.output().error("start-up failed; the tape does not play");
        session.shutdown();
        return 1;
    }
    lockControllerSlot(session, slot);
    if (!session.controllers().playTape(slot, std::move(source))) {
        session.shutdown();
        return 2;
    }
    const bool whole = playToTheEnd(session, slot);
    const bool interrupted = !whole && workShouldStop();
    if (!whole) {
        session.output().error(
            "the tape stops before its end: " +
            (interrupted ? stopCause() : std::string("the host was asked to leave")));
    }
    const bool failed = session.controllers().tapeFailed(slot);
    const bool saved = session.shutdown();
    if (leaveSignal() != 0) {
        return exitCodeForSignal(leaveSignal());
    }
    if (interrupted) {
        return exitCodeForSignal(SIGINT);
    }
    if (failed) {
        return 2;
    }
    return saved && whole ? 0 : 1;
#endif
}

}  // namespace host_program
