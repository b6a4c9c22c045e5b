#include "tape_run.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "console/interrupts.h"
#include "start_up.h"
#include "terminal/standard_streams.h"

namespace host_program {
namespace {

#if defined(_WIN32)

int playTape(HostSession& session, const HostOptions&) {
    session.output().error(
        "--tape plays into a virtual pad; this Windows build reads XInput, which takes real "
        "controllers only");
    session.shutdown();
    return 2;
}

#else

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

// Lines go out in blocks rather than one write each, as a tape runs as fast
// as its frames go; an error line writes out what came before it first, so
// the two streams keep their order in one pipe.
void writeInBlocks(std::string_view line, bool isError) {
    if (isError) {
        writeToStandardStreams(line, true);
        return;
    }
    errno = 0;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    if (std::ferror(stdout) != 0) {
        outputFailed(errno != 0 ? errno : EIO, false);
    } else if (const int closed = standardStreamClosedError(stdout)) {
        outputFailed(closed, false);
    }
    std::clearerr(stdout);
}

int playTape(HostSession& session, const HostOptions& options) {
    static char block[1 << 16];
    std::setvbuf(stdout, block, _IOFBF, sizeof block);
    session.output().setWriter(writeInBlocks);
    session.host().gameState().mode = host::GameMode::Freeplay;
    std::string err;
    auto source = TapeSource::open(*options.tape, session.output(), &err);
    if (!source) {
        if (!err.empty()) {
            session.output().error(err);
        }
        session.shutdown();
        // Ctrl-C while the tape was read through, or while a FIFO waited.
        return workShouldStop() ? stopExitCode() : 2;
    }
    const int slot = source->header().slot;
    if (!startUp(session, options.loads, options.execs)) {
        session.output().error("start-up failed; the tape does not play");
        session.shutdown();
        return 1;
    }
    lockControllerSlot(session, slot);
    if (!session.controllers().playTape(slot, std::move(source), &err)) {
        session.output().error(err);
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
    if (interrupted) {
        return stopExitCode();
    }
    if (failed) {
        return 2;
    }
    return saved && whole ? 0 : 1;
}

#endif

}  // namespace

int runTape(HostSession& session, const HostOptions& options) {
    const int code = playTape(session, options);
    // The last block, which a full disk can refuse too.
    errno = 0;
    if (std::fflush(stdout) != 0) {
        ConsoleOutput().error("cannot write to standard output: " +
                              std::generic_category().message(errno != 0 ? errno : EIO));
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace host_program
