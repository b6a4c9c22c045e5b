#include "interactive_session.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <chrono>
#include <csignal>

#include "command_args.h"
#include "command_error.h"
#include "live_view.h"

namespace swhost {
namespace {

using Clock = std::chrono::steady_clock;

// A frame loop that has fallen this far behind starts afresh instead of
// running a burst of frames to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

void catchStopSignals() {
#if defined(_WIN32)
    // The C runtime turns Ctrl-C into SIGINT and Ctrl-Break or closing the
    // console window into SIGBREAK.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGBREAK, onStopSignal);
#else
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#endif
}

void registerInteractiveCommands(HostSession& session, LiveView& live, bool& paused) {
    Console& console = session.console();
    console.addCommand("pause", "Stop the frame loop (frames N still steps)",
                       [&paused](const CommandArgs& args) {
                           expectArgCount(args, 0, 0, "pause");
                           paused = true;
                       });
    console.addCommand("resume", "Start the frame loop again", [&paused](const CommandArgs& args) {
        expectArgCount(args, 0, 0, "resume");
        paused = false;
    });
    console.addCommand("live", "Show the controller values and each slot's last line live (on/off)",
                       [&live](const CommandArgs& args) {
                           expectArgCount(args, 1, 1, "live on|off");
                           live.setEnabled(parseSwitch(args[0], "live"));
                       });
}

}  // namespace

int runInteractive(HostSession& session, Terminal& terminal, const InteractiveSettings& settings) {
    catchStopSignals();
    LiveView live(session.host(), terminal);
    bool paused = false;
    registerInteractiveCommands(session, live, paused);
    session.addDeliveryListener(
        [&live](const host::HostModel::Delivery& delivery) { live.onDelivery(delivery); });
    session.frames().addAfterFrame([&live] { live.endFrame(); });
    session.output().setWriter(
        [&terminal](std::string_view line, bool isError) { terminal.print(line, isError); });

    if (settings.atStart) {
        settings.atStart();
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / settings.framesPerSecond));
    auto nextFrame = Clock::now() + period;
    while (!session.quitRequested() && stopRequested == 0 && !terminal.inputClosed()) {
        if (terminal.waitForInput(paused ? Clock::now() + period : nextFrame)) {
            terminal.readAvailable();
        }
        while (auto line = terminal.nextLine()) {
            session.console().run(*line);
            if (session.quitRequested()) {
                break;
            }
        }
        const auto now = Clock::now();
        if (!paused && now >= nextFrame) {
            session.frames().runFrame();
            nextFrame += period;
            if (now - nextFrame > kMaxLag) {
                nextFrame = now + period;
            }
        } else if (paused) {
            nextFrame = now + period;
        }
        live.refresh();
    }
    live.setEnabled(false);
    // The commands and listeners above hold on to this frame's locals.
    session.shutdown();
    session.output().setWriter(writeToStandardStreams);
    return 0;
}

}  // namespace swhost
