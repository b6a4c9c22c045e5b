#include "host_options.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace host_program {
namespace {

constexpr double kMinRate = 1.0;
constexpr double kMaxRate = 1000.0;

double parseRate(const std::string& text) {
    double rate = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, rate);
    if (error != std::errc() || stop != end || !(rate >= kMinRate && rate <= kMaxRate)) {
        throw std::invalid_argument("--rate wants frames per second from 1 to 1000, not '" + text +
                                    "'");
    }
    return rate;
}

}  // namespace

HostOptions parseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            if (args[i + 1].empty()) {
                throw std::invalid_argument(arg + " needs a value, not an empty word");
            }
            return args[++i];
        };
        if (arg == "--script") {
            options.script = value();
        } else if (arg == "--load") {
            options.loads.push_back(value());
        } else if (arg == "--exec") {
            options.execs.push_back(value());
        } else if (arg == "--config") {
            options.configFile = value();
        } else if (arg == "--no-config") {
            options.noConfig = true;
        } else if (arg == "--module-dir") {
            options.moduleFolder = value();
        } else if (arg == "--rate") {
            options.framesPerSecond = parseRate(value());
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--no-echo") {
            options.echo = false;
        } else if (arg == "--keep-going") {
            options.keepGoing = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("unknown argument '" + arg + "' (see --help)");
        }
    }
    if (options.noConfig && options.configFile) {
        throw std::invalid_argument("--config and --no-config exclude each other");
    }
    return options;
}

std::string hostUsage() {
    return R"(usage: stickweaver-host [options]

Stands in for the game-mod host: loads plug-in modules, runs frames, and
offers the host's console, so templates can be written and tried anywhere.

  --load MODULE      load a plug-in at start (a path, or a name in the module
                     folder, such as "stickweaver"); may be repeated
  --script FILE      run console lines from FILE ("-" for standard input; a
                     pipe or FIFO works) and leave; frames run only where the
                     script says "frames N". Standard input that is not a
                     terminal is a script too.
  --exec FILE        run console lines from FILE at start, after the settings
                     file and the --load modules; may be repeated
  --config FILE      the settings file: console lines run at start; a save
                     rewrites only the values of the plug-ins' saved
                     variables and keeps every other byte (interactive
                     default: ~/.config/stickweaver/host.cfg; scripts have
                     none unless named)
  --no-config        no settings file (and no history file)
  --module-dir DIR   where bare module names are looked up (default: the
                     installed module folder, or in a build tree the
                     folder of this program)
  --rate N           frames per second of the interactive loop, 1 to 1000
                     (default 120)
  --trace            print every delivery a plug-in makes (console: trace on)
  --no-echo          scripts: do not print each line before running it
  --keep-going       scripts: run to the end after an error (the exit code
                     still reports it)
  -h, --help         this text

Errors go to standard error as "error: FILE:LINE: what failed and why". Exit
codes: 0 success, 1 a failed line, start-up or save, 2 an unusable command
line or settings file, 128+N ended by signal N. Ctrl-C stops frames N, exec
and scripts at their next frame or line; SIGTERM and SIGHUP save and leave.
No line may be longer than 1 MiB. Type "help" at the console for its
commands; docs/host_program.md has the whole guide.
)";
}

std::filesystem::path defaultConfigFile() {
#if defined(_WIN32)
    if (const char* appData = std::getenv("APPDATA"); appData && *appData) {
        return std::filesystem::path(appData) / "stickweaver" / "host.cfg";
    }
#endif
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome) {
        return std::filesystem::path(configHome) / "stickweaver" / "host.cfg";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config" / "stickweaver" / "host.cfg";
    }
    return "stickweaver-host.cfg";
}

}  // namespace host_program
