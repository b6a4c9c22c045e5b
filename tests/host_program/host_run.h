#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs the host program as a player would, for the transcript tests.
struct HostRun {
    std::string output;  // standard output and error, interleaved as written
    int exitCode = -1;
};

// Runs program with args in folder, standard input from the file input (the
// null device when empty), and collects everything it writes.
HostRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::filesystem::path& input = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
