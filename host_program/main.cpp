// stickweaver-host: the stand-in for the game-mod host. This file only turns
// the command line into a session and picks the front end.
#include <unistd.h>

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

// Loads the modules and runs the files named on the command line; false when
// any of them failed (each failure has written its error line).
bool startUp(HostSession& session, const HostOptions& options) {
    bool ok = true;
    const auto attempt = [&](const auto& action) {
        try {
            action();
        } catch (const std::exception& failure) {
            session.output().error(failure.what());
            ok = false;
        }
    };
    session.readConfig();
    for (const auto& module : options.loads) {
        attempt([&] { session.registry().load(module); });
    }
    for (const auto& file : options.execs) {
        attempt([&] { session.exec(file); });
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
    const bool scriptMode = options.script.has_value() || isatty(STDIN_FILENO) == 0;
    SessionSettings settings;
    settings.moduleFolder = options.moduleFolder.value_or(programFolder());
    settings.trace = options.trace;
    if (options.configFile) {
        settings.configFile = options.configFile;
    } else if (!options.noConfig && !scriptMode) {
        settings.configFile = defaultConfigFile();
    }
    HostSession session(settings);
    const bool started = startUp(session, options);

    if (scriptMode) {
        if (!started) {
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
    return runInteractive(session, *terminal, InteractiveSettings{options.framesPerSecond});
}

}  // namespace

int main(int argc, char** argv) {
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
