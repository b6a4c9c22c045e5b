#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host_program {

struct HostOptions {
    std::optional<std::string> script;  // --script FILE ("-" for standard input)
    std::vector<std::string> loads;     // --load MODULE, in order
    std::vector<std::string> execs;     // --exec FILE, before the console starts
    std::optional<std::string> tape;    // --tape FILE: play it to its end and leave
    std::vector<std::string> compare;   // --compare A B: the two files, or none
    std::optional<std::filesystem::path> configFile;
    bool noConfig = false;
    std::optional<std::filesystem::path> moduleFolder;
    double framesPerSecond = 120.0;
    bool trace = false;
    bool echo = true;
    bool keepGoing = false;
    std::optional<std::string> check;           // --check FILE: check its templates and leave
    std::optional<std::string> knownVariables;  // --known-variables FILE, with --check
    bool help = false;
    bool version = false;
};

// Parses the command line into *options; false when it cannot be used,
// *err naming the offending argument and what is wrong with it.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions* options, std::string* err);

// The --help text, made from the same description the parser reads.
std::string hostUsage();

// The --version line: the program's name and the project's version.
std::string hostVersion();

}  // namespace host_program
