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

#if !defined(_WIN32)
#include <sys/types.h>

// A program the test talks to while it runs: the test writes its standard
// input and reads its standard output and error, which share one pipe.
class RunningProgram {
public:
    // command[0] is the program; the rest are its arguments.
    RunningProgram(const std::vector<std::string>& command, const std::filesystem::path& folder);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Kills the program if it still runs.
    ~RunningProgram();

    void send(const std::string& text);
    void closeInput();
    // Stops reading the program's output: its next write finds no reader.
    void closeOutput();
    // Reads until the output holds text; false when the program closed its
    // output without writing it.
    bool waitFor(const std::string& text);
    // Reads the rest of the output and returns the exit code (128 plus the
    // signal's number when a signal ended the program).
    int wait();
    void signal(int number) const;
    // The most memory the program has held resident so far, in KiB (VmHWM;
    // once it has ended, as wait() found it).
    long peakResidentKiB() const;

    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }

private:
    bool readSome();

    pid_t pid_ = -1;
    int input_ = -1;
    int outputPipe_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    long peakAtEndKiB_ = -1;
    std::string output_;
};
#endif

// A folder of its own for a test's run, emptied: HOST_RUNS_DIR/name.
std::filesystem::path freshRunFolder(const std::string& name);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
