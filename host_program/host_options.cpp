/*
 * Turns the command-line words into HostOptions, or into one error sentence. describeCommandLine
 * binds some options straight to HostOptions and the rest to OptionWords. After the parse, unknown
 * words are refused, then applyWords rejects repeats, converts the values and checks which options
 * go together. hostUsage prints help from the same description, so an option added there shows up
 * in both.
 */
#include "host_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <utility>

#include "console/failure.h"

namespace host_program {
namespace {

// Both ends are allowed. The error in parseRate and the help of --rate spell these limits out as
// text, so a changed limit needs all three places.
constexpr double kMinRate = 1.0;
constexpr double kMaxRate = 1000.0;

constexpr const char* kDescription =
    "Stands in for the game-mod host: loads plug-in modules, runs frames, and\n"
    "offers the host's console, so templates can be written and tried anywhere.\n";

// Fixed text printed below the options. Nothing ties the exit codes or the line limit named here
// to the code that applies them, so a change there has to be repeated here by hand.
constexpr const char* kFooter =
    "Errors go to standard error as \"error: FILE:LINE: what failed and why\".\n"
    "Exit codes: 0 success, 1 a failed line, start-up, save or write, 2 an\n"
    "unusable command line, settings file or tape, 128+N ended by signal N\n"
    "(--compare: see there). Ctrl-C stops frames N, exec, scripts and tapes at\n"
    "their next frame or line; SIGTERM, SIGHUP and SIGQUIT (Ctrl-\\) save and\n"
    "leave. No line may be longer than 1 MiB. Type \"help\" at the console for\n"
    "its commands; \"man stickweaver-host\" has the whole reference.";

// The whole word must be a number: "60" passes, while "60fps" stops before the end and is refused,
// as are an empty word and "+60", since from_chars takes no plus sign. *rate is written only on
// success.
bool parseRate(const std::string& text, double* rate, std::string* err) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The range test is written as a negated "inside" because from_chars accepts "nan", and each
    // comparison with NaN is false. Written as value < kMinRate || value > kMaxRate, it would let
    // NaN through.
    if (error != std::errc() || stop != end || !(value >= kMinRate && value <= kMaxRate)) {
        return fail(err, "--rate wants frames per second from 1 to 1000, not '" + text + "'");
    }
    *rate = value;
    return true;
}

// A value is the word after the option or after its "="; an empty word is
// a slip (an unset shell variable), never a file.
const CLI::Validator kNotEmpty(
    [](const std::string& value) {
        // For a CLI11 validator an empty result means the word is accepted; any other text is the
        // error.
        return value.empty() ? std::string("needs a value, not an empty word") : std::string();
    },
    "", "not empty");

// CLI11's own form shows how the parser stores an option ("FILE ..." for one
// that collects every value, to refuse a repeat in the host's words) and its
// exclusions ("Excludes: --config"); a player needs the value's name alone,
// and the descriptions say the rest.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        // Flags have a type size of 0 and get no value name; an option such as --rate gives " N",
        // with the blank that sets it off from the option's name.
        return option->get_type_size() != 0 ? " " + option->get_type_name() : std::string();
    }
};

// The words of the options that are checked or converted after parsing.
// Options that take one value collect every time they are given, so a
// repeat is refused in the host's words rather than the parser's.
struct OptionWords {
    // How often an option was given is the length of its vector, which onlyValue looks at after
    // the parse. A plain string could not tell a repeat from a single use.
    std::vector<std::string> script;
    std::vector<std::string> tape;
    std::vector<std::string> configFile;
    std::vector<std::string> moduleFolder;
    std::vector<std::string> rate;
    std::vector<std::string> check;
    std::vector<std::string> knownVariables;
    bool noEcho = false;
};

// The one description of the command line: parsing and --help come from it.
std::unique_ptr<CLI::App> describeCommandLine(HostOptions& options, OptionWords& words) {
    // The app keeps references to the fields of options and words and writes them during the
    // parse, so both must outlive it and stay where they are.
    auto app = std::make_unique<CLI::App>(kDescription, "stickweaver-host");
    app->footer(kFooter);
    app->formatter(std::make_shared<HelpFormatter>());
    // Sets the width on the formatter installed just above; done before that call, it would change
    // the one being replaced.
    app->get_formatter()->column_width(20);
    app->set_help_flag("-h,--help", "this text");
    // Unknown words are collected and refused with the host's own message.
    app->allow_extras();

    // A vector option would by default also swallow the words after its first value.
    // allow_extra_args(false) limits each use to one: in "--load a b" the b is left over and
    // refused as unknown, while "--load a --load b" loads both in that order.
    app->add_option("--load", options.loads,
                    "load a plug-in at start (a path, or a name in the module folder, such as "
                    "\"stickweaver\"); may be repeated")
        ->type_name("MODULE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    app->add_option("--script", words.script,
                    "run console lines from FILE (\"-\" for standard input; a pipe or FIFO works) "
                    "and leave; frames run only where the script says \"frames N\". Standard "
                    "input that is not a terminal is a script too.")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    app->add_option("--exec", options.execs,
                    "run console lines from FILE at start, after the settings file and the --load "
                    "modules; may be repeated")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    app->add_option("--tape", words.tape,
                    "play the tape FILE to its end and leave: it plays into a virtual pad in the "
                    "slot it was taken from, the plug-in locked to that slot, in free play unless "
                    "the --exec files set another state, one tape frame a frame as fast as they "
                    "run; nothing is read from standard input and no settings file is written, so "
                    "two runs print the same bytes (with --trace, a golden file of deliveries)")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    // Takes exactly two words per use, so compare holds A and then B. That a tape is also needed
    // is tested later, in tapeOptionsFit.
    app->add_option("--compare", options.compare,
                    "run the --tape through the templates of A and of B, each in a fresh plug-in "
                    "(the --load modules, or stickweaver from the module folder), and print only "
                    "the frames where their deliveries differ, side by side; exit 0 when they "
                    "never differ, 1 when they do, 2 on an error")
        ->type_name("A B")
        ->expected(2)
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    // Kept in a variable because --config names this flag in excludes; it has to exist before that
    // option is described. Giving both is refused by the parser itself, not by applyWords.
    auto* noConfig =
        app->add_flag("--no-config", options.noConfig, "no settings file (and no history file)");
    app->add_option("--config", words.configFile,
                    "the settings file: console lines run at start; a save rewrites only the "
                    "values of the plug-ins' saved variables and keeps every other byte "
                    "(interactive default: $XDG_CONFIG_HOME/stickweaver/host.cfg, or "
                    "~/.config/...; scripts have none unless named)")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty)
        ->excludes(noConfig);
    app->add_option("--module-dir", words.moduleFolder,
                    "where bare module names are looked up (default: the installed module "
                    "folder, or in a build tree the folder of this program)")
        ->type_name("DIR")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    // Kept as text and without the empty-word check: parseRate refuses an empty or malformed word
    // with a message that also names the allowed range.
    app->add_option("--rate", words.rate,
                    "frames per second of the interactive loop, 1 to 1000 (default 120)")
        ->type_name("N")
        ->allow_extra_args(false);
    app->add_flag("--trace", options.trace,
                  "print every delivery a plug-in makes (console: trace on)");
    app->add_flag("--no-echo", words.noEcho, "scripts: do not print each line before running it");
    app->add_flag("--keep-going", options.keepGoing,
                  "scripts: run to the end after an error (the exit code still reports it)");
    app->add_option("--check", words.check,
                    "check the templates a settings file sets, without running it (no exec, no "
                    "load; the last line that sets a slot counts), print each finding as "
                    "\"FILE:LINE:COLUMN: warning: NAME: sentence\" and leave: 0 with no "
                    "findings, 1 with findings, 2 when the file cannot be read or parsed")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    app->add_option("--known-variables", words.knownVariables,
                    "with --check: the console variables the game knows, one a line as "
                    "NAME[:KIND][:MIN..MAX], so a direct set of another name, or of a value the "
                    "host would refuse, clamp or convert, is a finding")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    app->add_flag("--version", options.version, "print the program's version and leave");
    return app;
}

// The one value of an option that takes one, if it was given, in *value.
bool onlyValue(const std::vector<std::string>& given, const char* option,
               std::optional<std::string>* value, std::string* err) {
    // An option that was not given is no error: *value is left as it was and the result is true.
    // "--rate 60 --rate 90" is refused with "--rate is given 2 times", even if both values were
    // the same.
    if (given.size() > 1) {
        return fail(err, std::string(option) + " is given " + std::to_string(given.size()) +
                             " times; it takes one value, so say which");
    }
    if (!given.empty()) {
        *value = given.front();
    }
    return true;
}

// The tape's options go with it, and with what a tape's run leaves out.
bool tapeOptionsFit(const HostOptions& options, std::string* err) {
    // Needs the tape, script and configFile fields in their final form, so applyWords calls this
    // last. The first misfit is the one reported.
    if (!options.compare.empty() && !options.tape) {
        return fail(err, "--compare needs a tape to run through both: --tape FILE");
    }
    if (options.tape && options.script) {
        return fail(err,
                    "--tape and --script are two ways to run; give one (a script may say 'pad "
                    "play')");
    }
    if (options.tape && options.configFile) {
        return fail(err,
                    "--tape runs write no settings file; give settings to read with --exec FILE");
    }
    return true;
}

// Moves the checked words into options.
bool applyWords(const OptionWords& words, HostOptions* options, std::string* err) {
    std::optional<std::string> configFile;
    std::optional<std::string> moduleFolder;
    std::optional<std::string> rate;
    // The chain stops at the first failure, so err holds the message of that one. parseRate comes
    // after the repeat checks and runs only if --rate was given; otherwise framesPerSecond keeps
    // the default from HostOptions.
    if (!onlyValue(words.script, "--script", &options->script, err) ||
        !onlyValue(words.tape, "--tape", &options->tape, err) ||
        !onlyValue(words.configFile, "--config", &configFile, err) ||
        !onlyValue(words.moduleFolder, "--module-dir", &moduleFolder, err) ||
        !onlyValue(words.rate, "--rate", &rate, err) ||
        !onlyValue(words.check, "--check", &options->check, err) ||
        !onlyValue(words.knownVariables, "--known-variables", &options->knownVariables, err) ||
        (rate && !parseRate(*rate, &options->framesPerSecond, err))) {
        return false;
    }
    // Assigned only when given, so the defaults in HostOptions survive an absent --config or
    // --module-dir.
    if (configFile) {
        options->configFile = std::move(*configFile);
    }
    if (moduleFolder) {
        options->moduleFolder = std::move(*moduleFolder);
    }
    options->echo = !words.noEcho;
    // Can be tested only after the chain above has filled both fields from their words.
    if (options->knownVariables && !options->check) {
        return fail(err, "--known-variables goes with --check FILE");
    }
    return tapeOptionsFit(*options, err);
}

}  // namespace

// Whatever *options held before is discarded. When this returns false, some fields may already be
// filled, so the caller should use err and not the options. args must not contain the program's
// name: it would be left over and refused as an unknown argument.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* err) {
    *options = HostOptions();
    OptionWords words;
    const auto app = describeCommandLine(*options, words);
    // CLI11 takes the words last first, and says what it refuses by throwing.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Fills options and words through the bound references; their values are not meaningful
        // before this call returns.
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // This handler must stay ahead of the next one: CallForHelp derives from ParseError, and
        // in the other order --help would end as an error. The return also skips applyWords, so
        // "--help --rate 5000" shows the help and does not complain about the rate.
        options->help = true;
        return true;
    } catch (const CLI::ParseError& failure) {
        // Covers what the parser refuses by itself, such as an option without its value, an empty
        // word caught by kNotEmpty, or --config together with --no-config.
        return fail(err, failure.what());
    }
    if (const auto extras = app->remaining(); !extras.empty()) {
        // Only the first leftover word is named, even if there are several.
        return fail(err, "unknown argument '" + extras.front() + "' (see --help)");
    }
    return applyWords(words, options, err);
}

std::string hostUsage() {
    // Both locals exist just to give the description something to bind to; nothing is parsed into
    // them. They outlive the temporary app, which is gone once the help text has been built.
    HostOptions options;
    OptionWords words;
    return describeCommandLine(options, words)->help();
}

std::string hostVersion() {
    return std::string("stickweaver-host ") + STICKWEAVER_VERSION;
}

}  // namespace host_program
