/*
 * Feeds argument lists, without a program name, to parseHostOptions and checks the options it
 * fills in or the reason it refuses them. Two helpers split the work: parsed expects success and
 * returns the options, while refusal returns the error text, or an empty string on success. The
 * tests cover accepted forms first, then the help text and the defaults, and last the refusals and
 * their wording.
 */
#include "host_options.h"

#include <gtest/gtest.h>

namespace host_program {
namespace {

// The options a command line the host takes gives.
HostOptions parsed(const std::vector<std::string>& args) {
    HostOptions options;
    std::string err;
    // EXPECT is needed because ASSERT cannot be used in a function that returns a value. After a
    // failure the options are still returned, so the caller's own checks run too.
    EXPECT_TRUE(parseHostOptions(args, &options, &err)) << err;
    return options;
}

// Why the host refuses a command line, or "" when it takes it.
std::string refusal(const std::vector<std::string>& args) {
    HostOptions options;
    std::string err;
    if (parseHostOptions(args, &options, &err)) {
        return "";
    }
    EXPECT_FALSE(err.empty()) << "a refusal says why";
    // The placeholder keeps a refusal without a message from looking like an accepted command
    // line, which is reported as "".
    return err.empty() ? "(no reason)" : err;
}

TEST(HostOptions, ReadsEveryOption) {
    const HostOptions options =
        parsed({"--load", "stickweaver", "--load", "./other.so", "--script", "demo.txt", "--exec",
                "setup.txt", "--config", "host.cfg", "--module-dir", "mods", "--rate", "60",
                "--trace", "--no-echo", "--keep-going"});
    // Repeated --load options add up, in the order given.
    EXPECT_EQ(options.loads, (std::vector<std::string>{"stickweaver", "./other.so"}));
    EXPECT_EQ(options.script, "demo.txt");
    EXPECT_EQ(options.execs, std::vector<std::string>{"setup.txt"});
    EXPECT_EQ(options.configFile, std::filesystem::path("host.cfg"));
    EXPECT_EQ(options.moduleFolder, std::filesystem::path("mods"));
    EXPECT_EQ(options.framesPerSecond, 60.0);
    EXPECT_TRUE(options.trace);
    // The field holds the positive sense, so --no-echo turns it off, while --trace and
    // --keep-going turn theirs on.
    EXPECT_FALSE(options.echo);
    EXPECT_TRUE(options.keepGoing);
}

// The golden-transcript run and the comparison of two sets of templates.
TEST(HostOptions, ReadsATapeAndTheTwoFilesToCompare) {
    // --no-config goes together with --tape, whereas naming a settings file with --tape is refused
    // further down.
    const HostOptions run = parsed({"--no-config", "--exec", "mine.cfg", "--load", "stickweaver",
                                    "--tape", "play.tape", "--trace", "--no-echo"});
    EXPECT_EQ(run.tape, "play.tape");
    EXPECT_TRUE(run.compare.empty());
    // --compare takes exactly the two arguments after it, and the --tape that follows is still
    // read as an option of its own.
    const HostOptions compare = parsed({"--compare", "a.cfg", "b.cfg", "--tape=play.tape"});
    EXPECT_EQ(compare.compare, (std::vector<std::string>{"a.cfg", "b.cfg"}));
    EXPECT_EQ(compare.tape, "play.tape");
}

TEST(HostOptions, TakesAValueAfterAnEqualsSignToo) {
    const HostOptions options = parsed(
        {"--config=host.cfg", "--script=-", "--load=stickweaver", "--rate=30", "--module-dir=m"});
    EXPECT_EQ(options.configFile, std::filesystem::path("host.cfg"));
    // A lone dash is kept as the script's value and not mistaken for an option.
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.loads, std::vector<std::string>{"stickweaver"});
    EXPECT_EQ(options.framesPerSecond, 30.0);
    EXPECT_EQ(options.moduleFolder, std::filesystem::path("m"));
}

TEST(HostOptions, HelpAndVersionAskForTextInsteadOfARun) {
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"-h"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
    EXPECT_FALSE(parsed({"--trace"}).version);
}

// The help is made from what the parser reads, so every option it takes is in it.
TEST(HostOptions, HelpNamesEveryOption) {
    // The strings include the name of each value, such as "FILE" or "N", so changing one of those
    // in the help fails here as well.
    const std::string usage = hostUsage();
    for (const char* option :
         {"--load MODULE", "--script FILE", "--exec FILE", "--config FILE", "--no-config",
          "--module-dir DIR", "--rate N", "--trace", "--no-echo", "--keep-going", "--version",
          "-h,--help", "--tape FILE", "--compare A B"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(HostOptions, DefaultsToAHundredAndTwentyFramesAndEcho) {
    const HostOptions options = parsed({});
    EXPECT_EQ(options.framesPerSecond, 120.0);
    EXPECT_TRUE(options.echo);
    // Without --script the field tests as false, which is how "no script" is told from a given
    // one.
    EXPECT_FALSE(options.script);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
    // These cover rates that are out of range or not wholly a number, missing and empty values,
    // options that exclude each other and options given twice. Mixing the two spellings, as in
    // "--rate 30 --rate=60", still counts as twice. --load may be repeated but takes one value
    // each time, so the "b" after "--load a" is a stray argument.
    const std::vector<std::vector<std::string>> refused = {
        {"--rate", "0"},
        {"--rate", "1001"},
        {"--rate", "fast"},
        {"--rate", "60x"},
        {"--script"},
        {"--wat"},
        {"--no-config", "--config", "a.cfg"},
        {"--config", ""},
        {"--script", ""},
        {"--config="},
        {"--script", "a.txt", "--script", "b.txt"},
        {"--config=a.cfg", "--config", "b.cfg"},
        {"--rate", "30", "--rate=60"},
        {"--load", "a", "b"},
        {"stray"},
    };
    for (const auto& args : refused) {
        // Several rows start with the same option, so the second argument is added to tell them
        // apart in a failure message.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_NE(refusal(args), "");
    }
}

// A refusal names the option and says what is wrong with it.
TEST(HostOptions, RefusalSaysWhichOptionAndWhy) {
    // The expected text may stand anywhere in the message. Rows that hold only an option's name,
    // such as "--config", check that the message names it and leave the rest of the wording open.
    // The count covers both spellings: "--config=a.cfg", "--config b.cfg" and "--config=c.cfg"
    // make 3 times.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--script", "a.txt", "--script", "b.txt"}, "--script is given 2 times"},
        {{"--config=a.cfg", "--config", "b.cfg", "--config=c.cfg"}, "--config is given 3 times"},
        {{"--module-dir", "a", "--module-dir", "b"}, "--module-dir is given 2 times"},
        {{"--rate", "30", "--rate=60"}, "--rate is given 2 times"},
        {{"--rate", "fast"}, "--rate wants frames per second"},
        {{"--config", ""}, "--config"},
        {{"--wat"}, "unknown argument '--wat'"},
        {{"--compare", "a.cfg", "b.cfg"}, "--compare needs a tape to run through both"},
        {{"--tape", "p.tape", "--script", "s.txt"}, "--tape and --script are two ways to run"},
        {{"--tape", "p.tape", "--config", "host.cfg"}, "--tape runs write no settings file"},
        {{"--tape", "a.tape", "--tape", "b.tape"}, "--tape is given 2 times"},
        {{"--compare", "a.cfg", "b.cfg", "--compare", "c.cfg", "d.cfg", "--tape", "p.tape"},
         "--compare"},
        {{"--compare", "a.cfg", "--tape", "p.tape"}, "--compare"},
        {{"--tape", ""}, "--tape"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(says);
        const std::string why = refusal(args);
        // The full message is printed on failure, since the search result alone would not show
        // what was said instead.
        EXPECT_NE(why.find(says), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace host_program
