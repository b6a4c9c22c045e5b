// stickweaver-host: the stand-in for the game-mod host. This file only turns
// the command line into a session and picks the front end.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "command_error.h"
#include "host_options.h"
#include "host_session.h"
#include "interactive_session.h"
#include "module_loader.h"
#include "script_runner.h"
#include "terminal.h"

namespace {

using namespace swhost;

// Runs action, turning a failure into its error line; false when it failed.
template <typename Action>
bool attempt(HostSession& session, const Action& action) {
    try {
        action();
        return true;
    } catch (const std::exception& failure) {
        session.output().error(failure.what());
        return false;
    }
}

// Reads the settings file and loads the modules named on the command line.
bool loadAtStart(HostSession& session, const HostOptions& options) {
    bool ok = true;
    session.readConfig();
    for (const auto& module : options.loads) {
        ok = attempt(session, [&] { session.registry().load(module); }) && ok;
    }
    return ok;
}

// Runs the --exec files; in the interactive console they run once all of its
// commands (live, pause) exist.
bool execAtStart(HostSession& session, const HostOptions& options) {
    bool ok = true;
    for (const auto& file : options.execs) {
        ok = attempt(session, [&] { session.exec(file); }) && ok;
    }
    return ok;
}

int runScriptMode(HostSession& session, const HostOptions& options) {
    ScriptSettings settings;
    settings.echo = options.echo;
    settings.keepGoing = options.keepGoing;
    const std::string name = options.script.value_or("-");
    settings.name = name == "-" ? "<stdin>" : name;
    if (name == "-") {
        return runScript(session, std::cin, settings);
    }
    std::ifstream file(name);
    if (!file) {
        session.output().error("cannot open the script " + name);
        return 2;
    }
    return runScript(session, file, settings);
}

int run(const HostOptions& options) {
    const bool scriptMode = options.script.has_value() || !standardInputIsTerminal();
    SessionSettings settings;
    settings.moduleFolder = options.moduleFolder.value_or(programFolder());
    settings.trace = options.trace;
    if (options.configFile) {
        settings.configFile = options.configFile;
    } else if (!options.noConfig && !scriptMode) {
        settings.configFile = defaultConfigFile();
    }
    HostSession session(settings);
    const bool loaded = loadAtStart(session, options);

    if (scriptMode) {
        if (!loaded || !execAtStart(session, options)) {
            session.output().error("start-up failed; the script does not run");
            return 1;
        }
        const int code = runScriptMode(session, options);
        session.shutdown();
        return code;
    }
    const std::string history =
        settings.configFile ? (settings.configFile->parent_path() / "host.history").string() : "";
    const auto terminal = openLineEditorTerminal("stickweaver> ", history);
    InteractiveSettings interactive;
    interactive.framesPerSecond = options.framesPerSecond;
    interactive.atStart = [&session, &options] { execAtStart(session, options); };
    return runInteractive(session, *terminal, interactive);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Lines end in "\n" alone, as on every other platform: no "\r" added.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions options;
    try {
        options = parseHostOptions(args);
    } catch (const std::invalid_argument& failure) {
        std::fprintf(stderr, "stickweaver-host: %s\n", failure.what());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage().c_str(), stdout);
        return 0;
    }
    return run(options);
}
