/*
 * Drives the console and the frames from a single loop: each turn waits for keys until the next
 * frame is due, runs the completed lines, runs at most one frame and refreshes the live view. The
 * pause and resume commands steer the loop through a flag they share with it. Before the loop the
 * output is pointed at the terminal and the history is read; after it the history is written, the
 * session shut down and the output pointed back, in that order.
 */
#include "interactive_session.h"

#include <chrono>
#include <utility>

#include "console/command_args.h"
#include "console/interrupts.h"
#include "console/line_reader.h"
#include "plugins/module_loader.h"
#include "terminal/history_file.h"
#include "tools/live_view.h"

namespace host_program {
namespace {

using Clock = std::chrono::steady_clock;

// A frame loop that has fallen this far behind starts afresh instead of
// running a burst of frames to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

// The handlers keep references to live and paused, which are locals of runInteractive, so none of
// these commands may run after it has returned.
void registerInteractiveCommands(HostSession& session, LiveView& live, bool& paused) {
    Console& console = session.console();
    ConsoleOutput& output = session.output();
    console.addCommand("pause", "Stop the frame loop (frames N still steps)",
                       [&paused, &output](const CommandArgs& args, std::string* err) {
                           if (!expectArgCount(args, 0, 0, "pause", err)) {
                               return false;
                           }
                           // exchange sets the flag and hands back its old value, so a second
                           // pause only prints the notice and still succeeds.
                           if (std::exchange(paused, true)) {
                               output.info("the frame loop is paused already (resume starts it)");
                           }
                           return true;
                       });
    console.addCommand("resume", "Start the frame loop again",
                       [&paused, &output](const CommandArgs& args, std::string* err) {
                           if (!expectArgCount(args, 0, 0, "resume", err)) {
                               return false;
                           }
                           if (!std::exchange(paused, false)) {
                               output.info("the frame loop runs already");
                           }
                           return true;
                       });
    console.addCommand("live", "Show the controller values and each slot's last line live (on/off)",
                       [&live](const CommandArgs& args, std::string* err) {
                           bool on = false;
                           if (!expectArgCount(args, 1, 1, "live on|off", err) ||
                               !parseSwitch(args[0], "live", &on, err)) {
                               return false;
                           }
                           if (on) {
                               return live.switchOn(err);
                           }
                           live.switchOff();
                           return true;
                       });
    console.addCommand("clear", "Clear the screen (Ctrl-L)",
                       [&live](const CommandArgs& args, std::string* err) {
                           if (!expectArgCount(args, 0, 0, "clear", err)) {
                               return false;
                           }
                           live.clearScreen();
                           return true;
                       });
}

std::function<Completion(std::string_view)> completerFor(HostSession& session,
                                                         const std::filesystem::path& folder) {
    // The names are gathered afresh at each call, so commands and variables added later are
    // offered too. The session is held by reference and must outlive the completer; the folder is
    // copied.
    return [&session, folder](std::string_view beforeCursor) {
        CompletionSources sources;
        for (const auto& command : session.host().commands()) {
            sources.commandsAndVariables.push_back(command.name);
        }
        for (const auto& variable : session.host().variables()) {
            sources.commandsAndVariables.push_back(variable->name());
        }
        sources.moduleFolder = folder;
        sources.moduleExtension = moduleFileExtension();
        return completeWord(beforeCursor, sources);
    };
}

// The former history file, when the history is to be carried over from it:
// there is one and no history in its new place yet.
std::filesystem::path historyToCarryOver(const std::filesystem::path& history,
                                         const std::filesystem::path& former) {
    // symlink_status does not follow links, so even a dangling link at the new place counts as a
    // history there. An error other than "not found" also gives an empty path, which means nothing
    // is carried over.
    std::error_code unknown;
    if (history.empty() || former.empty() ||
        std::filesystem::symlink_status(history, unknown).type() !=
            std::filesystem::file_type::not_found ||
        !std::filesystem::is_regular_file(former, unknown)) {
        return {};
    }
    return former;
}

// Runs the lines typed so far; false once the console is to close.
bool runTypedLines(HostSession& session, Terminal& terminal) {
    while (auto line = terminal.nextLine()) {
        if (line->tooLong) {
            session.output().error(lineTooLongText() + "; it is not run");
            continue;
        }
        session.console().run(line->text);
        if (session.quitRequested() || leaving()) {
            return false;
        }
        // A Ctrl-C during the line stopped its work, which said so; the
        // lines typed ahead of it go too.
        if (takeInterrupt()) {
            while (terminal.nextLine()) {
            }
        }
    }
    return true;
}

}  // namespace

int runInteractive(HostSession& session, Terminal& terminal, const InteractiveSettings& settings) {
    LiveView live(session.host(), session.followedPlugin(), terminal);
    bool paused = false;
    registerInteractiveCommands(session, live, paused);
    session.output().setWriter(
        [&terminal](std::string_view line, bool isError) { terminal.print(line, isError); });
    terminal.setCompleter(completerFor(session, settings.moduleFolder));
    for (const std::string& note : settings.notes) {
        session.output().info(note);
    }
    std::filesystem::path historyFile = settings.historyFile;
    if (const auto kind = historyFile.empty() ? std::nullopt : notARegularFile(historyFile)) {
        session.output().error(historyFile.string() + " is " + *kind +
                               ", not a regular file: the history is neither read from it nor "
                               "saved to it");
        // An empty path switches off the carry-over, the reading and the writing below, so the
        // former history file is left alone as well.
        historyFile.clear();
    }
    const std::filesystem::path carriedFrom =
        historyToCarryOver(historyFile, settings.formerHistoryFile);
    if (!carriedFrom.empty()) {
        session.output().info("the history moves from " + carriedFrom.string() + " to " +
                              historyFile.string());
    }
    if (!historyFile.empty()) {
        terminal.setHistory(
            readHistory(carriedFrom.empty() ? historyFile : carriedFrom, session.output()));
    }

    if (settings.atStart) {
        settings.atStart();
    }
    // At 120 frames a second this is about 8.33 ms. The rate must be above zero.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / settings.framesPerSecond));
    // Taken after atStart, so time spent loading modules there does not count as lag.
    auto nextFrame = Clock::now() + period;
    while (!session.quitRequested() && !leaving() && !terminal.inputClosed()) {
        if (takeInterrupt()) {
            terminal.cancelLine();
        }
        if (takeResume()) {
            terminal.resume();
            live.redraw();
        }
        // While paused the wait still ends after one period, so the checks in this loop and the
        // live view keep running.
        if (terminal.waitForInput(paused ? Clock::now() + period : nextFrame)) {
            terminal.readAvailable();
        }
        if (terminal.takeClearRequest()) {
            live.clearScreen();
        }
        if (!runTypedLines(session, terminal)) {
            break;
        }
        if (terminal.takeEndRequest()) {
            // The request may be turned down when the settings could not be saved; the loop's
            // condition then keeps the console open.
            session.requestQuit();
            continue;
        }
        const auto now = Clock::now();
        if (!paused && now >= nextFrame) {
            session.calls().runFrame();
            // Stepping from the planned time, not from now, keeps the rate steady. At 120 frames a
            // second, a turn 100 ms late is still about 92 ms behind after the step and catches up
            // one frame a turn; one 300 ms late is about 292 ms behind, over kMaxLag, so the
            // missed frames are dropped.
            nextFrame += period;
            if (now - nextFrame > kMaxLag) {
                nextFrame = now + period;
            }
        } else if (paused) {
            // Moving the due time along while paused keeps a short pause from leaving a backlog:
            // 200 ms is under kMaxLag and would otherwise be made up in a burst of about 24
            // frames.
            nextFrame = now + period;
        }
        live.refresh();
    }
    live.switchOff();
    // The old history goes only once the new file holds it.
    if (!historyFile.empty() && writeHistory(historyFile, terminal.history(), session.output()) &&
        !carriedFrom.empty()) {
        // A failed removal is ignored: at the next start the new file exists, so
        // historyToCarryOver does not pick the old one again.
        std::error_code kept;
        std::filesystem::remove(carriedFrom, kept);
    }
    if (leaving()) {
        session.output().info("leaving on " + stopCause());
    }
    // The commands and listeners above hold on to this frame's locals.
    const bool saved = session.shutdown();
    // Done after the shutdown, so that its messages still go through the terminal. The writer set
    // above refers to the terminal, which belongs to the caller and may be gone before the session
    // is.
    session.output().setWriter(writeToStandardStreams);
    if (leaving()) {
        return stopExitCode();
    }
    return saved ? 0 : 1;
}

}  // namespace host_program
