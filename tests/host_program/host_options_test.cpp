#include "host_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace host_program {
namespace {

TEST(HostOptions, ReadsEveryOption) {
    const HostOptions options =
        parseHostOptions({"--load", "stickweaver", "--load", "./other.so", "--script", "demo.txt",
                          "--exec", "setup.txt", "--config", "host.cfg", "--module-dir", "mods",
                          "--rate", "60", "--trace", "--no-echo", "--keep-going"});
    EXPECT_EQ(options.loads, (std::vector<std::string>{"stickweaver", "./other.so"}));
    EXPECT_EQ(options.script, "demo.txt");
    EXPECT_EQ(options.execs, std::vector<std::string>{"setup.txt"});
    EXPECT_EQ(options.configFile, std::filesystem::path("host.cfg"));
    EXPECT_EQ(options.moduleFolder, std::filesystem::path("mods"));
    EXPECT_EQ(options.framesPerSecond, 60.0);
    EXPECT_TRUE(options.trace);
    EXPECT_FALSE(options.echo);
    EXPECT_TRUE(options.keepGoing);
}

TEST(HostOptions, DefaultsToAHundredAndTwentyFramesAndEcho) {
    const HostOptions options = parseHostOptions({});
    EXPECT_EQ(options.framesPerSecond, 120.0);
    EXPECT_TRUE(options.echo);
    EXPECT_FALSE(options.script);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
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
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.front());
        EXPECT_THROW(parseHostOptions(args), std::invalid_argument);
    }
}

}  // namespace
}  // namespace host_program
