// stickweaver-host: the stand-in for the game-mod host. This file only turns
// the command line into a session and picks the front end.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "console/failure.h"
#include "console/interrupts.h"
#include "host_options.h"
#include "host_session.h"
#include "interactive_session.h"
#include "module_folder.h"
#include "script_runner.h"
#include "settings/config_file.h"
#include "settings_check.h"
#include "simulation/controller_bay.h"
#include "start_up.h"
#include "tape_compare.h"
#include "tape_run.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"
#include "user_files.h"

namespace {

using namespace host_program;

constexpr const char* kStandardInputName = "<stdin>";

int runScriptMode(HostSession& session, const HostOptions& options) {
    ScriptSettings settings;
    settings.echo = options.echo;
    settings.keepGoing = options.keepGoing;
    const std::string name = options.script.value_or("-");
    settings.name = name == "-" ? kStandardInputName : name;
    if (name == "-") {
        return runScript(session, *standardInputLines(), settings);
    }
    std::unique_ptr<LineReader> reader;
    std::string err;
    if (!openLines(name, &reader, &err)) {
        session.output().error("cannot open the script " + name + ": " + err);
        return 2;
    }
    return runScript(session, *reader, settings);
}

// The code of a script run, once the session has shut down: a failed save
// makes it fail, and a signal's code (or a failed write's) wins.
int scriptExitCode(int code, bool saved) {
    if (leaving()) {
        return stopExitCode();
    }
    return code == 0 && !saved ? 1 : code;
}

// Whether a --module-dir and the settings file are ones the host can use;
// false, *err saying why, when not.
bool usableFiles(const HostOptions& options, const SessionSettings& settings, std::string* err) {
    std::error_code noFolder;
    if (options.moduleFolder && !std::filesystem::is_directory(*options.moduleFolder, noFolder)) {
        const bool somethingElse = std::filesystem::exists(*options.moduleFolder, noFolder);
        return fail(err, "--module-dir " + options.moduleFolder->string() +
                             (somethingElse ? ": it is not a folder" : ": no such folder"));
    }
    return !settings.configFile || usableSettingsFile(*settings.configFile, err);
}

int run(const HostOptions& options) {
    catchInterrupts();
    // A tape's run reads nothing from standard input, terminal or not.
    const bool tapeMode = options.tape.has_value();
    const bool scriptMode = !tapeMode && (options.script.has_value() || !standardInputIsTerminal());
    if (scriptMode && options.script.value_or("-") == "-" && standardInputClosed()) {
        ConsoleOutput().error(
            "standard input is closed, so there is no script to read (name one with --script "
            "FILE)");
        return 2;
    }
    SessionSettings settings;
    settings.moduleFolder = options.moduleFolder.value_or(defaultModuleFolder());
    settings.trace = options.trace;
    settings.framesPerSecond = options.framesPerSecond;
    settings.confirmUnsavedQuit = !scriptMode && !tapeMode;
    settings.followDeliveredLines = !scriptMode && !tapeMode;
    // A settings file named on the command line keeps its history beside it.
    UserFiles files;
    if (options.configFile) {
        settings.configFile = options.configFile;
        files.history = options.configFile->parent_path() / "host.history";
    } else if (!options.noConfig && !scriptMode && !tapeMode) {
        files = defaultUserFiles();
        settings.configFile = files.settings;
    }
    std::string err;
    if (!usableFiles(options, settings, &err)) {
        ConsoleOutput().error(err);
        return 2;
    }
    if (tapeMode || !options.compare.empty()) {
        ControllerBay::playVirtualPadsOnly();
    }
    if (!options.compare.empty()) {
        return runCompare(options, settings);
    }
    HostSession session(settings);

    if (tapeMode) {
        return runTape(session, options);
    }
    if (scriptMode) {
        if (!startUp(session, options.loads, options.execs)) {
            session.output().error("start-up failed; the script does not run");
            session.shutdown();
            return scriptExitCode(1, true);
        }
        const int code = runScriptMode(session, options);
        const bool saved = session.shutdown();
        return scriptExitCode(code, saved);
    }
    const auto terminal = openTerminal("stickweaver> ");
    InteractiveSettings interactive;
    interactive.framesPerSecond = options.framesPerSecond;
    interactive.moduleFolder = settings.moduleFolder;
    interactive.historyFile = files.history.value_or(std::filesystem::path());
    interactive.formerHistoryFile = files.formerHistory.value_or(std::filesystem::path());
    interactive.notes = files.notes;
    interactive.atStart = [&session, &options] { startUp(session, options.loads, options.execs); };
    return runInteractive(session, *terminal, interactive);
}

// Writes text to standard output for --help and --version; false, having
// said why, when it could not be written.
bool printed(const std::string& text) {
    errno = 0;
    std::fputs(text.c_str(), stdout);
    int error = standardStreamClosedError(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error == 0) {
        return true;
    }
    ConsoleOutput().error("cannot write to standard output: " +
                          std::generic_category().message(error));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    holdStandardDescriptors();
#if defined(_WIN32)
    // Lines end in "\n" alone, as on every other platform: no "\r" added.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions options;
    std::string err;
    if (!parseHostOptions(args, &options, &err)) {
        ConsoleOutput().error(err);
        return 2;
    }
    if (options.help) {
        return printed(hostUsage()) ? 0 : 1;
    }
    if (options.version) {
        return printed(hostVersion() + "\n") ? 0 : 1;
    }
    if (options.check) {
        ConsoleOutput output;
        return checkSettingsFile(*options.check, options.knownVariables, output);
    }
    return run(options);
}
