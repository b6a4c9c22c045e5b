/*
 * Runs programs as child processes for the tests and collects what they print, standard output and
 * standard error mixed into one pipe. One function runs a program to its end in a single call; the
 * class keeps one running, so that a test can feed it lines, wait for text and send signals in
 * between. Its calls share one growing output text, the two pipe ends and a flag that says whether
 * the child has been reaped. The process code is for POSIX systems, while the file and folder
 * helpers at the end are built everywhere.
 */
#include "host_run.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Windows starts programs its own way (host_run_windows.cpp).
#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

// Reads the pipe to its end before it waits: a child that prints more than the pipe holds would
// block on its write, and waiting first would hang both.
HostRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::filesystem::path& input) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // These pointers lead into argvText, which must stay alive and unchanged until execv.
    std::vector<char*> argv;
    for (auto& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // Opened before chdir, so a relative input path counts from the caller's folder, not from
        // the child's.
        const int source = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        if (source < 0 || dup2(source, STDIN_FILENO) < 0 || dup2(pipeEnds[1], STDOUT_FILENO) < 0 ||
            dup2(pipeEnds[1], STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) {
            // _exit skips the exit handlers and stream buffers copied from the test process, which
            // exit would run and flush a second time.
            _exit(127);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // not finish.
    close(pipeEnds[1]);
    HostRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0) {
            run.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (9) gives 137, as a shell reports it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

RunningProgram::RunningProgram(const std::vector<std::string>& command,
                               const std::filesystem::path& folder) {
    // Writing to a program that has ended must fail the write, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int inputEnds[2];
    int outputEnds[2];
    if (pipe(inputEnds) != 0 || pipe(outputEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> argvText = command;
    std::vector<char*> argv;
    for (auto& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        if (dup2(inputEnds[0], STDIN_FILENO) < 0 || dup2(outputEnds[1], STDOUT_FILENO) < 0 ||
            dup2(outputEnds[1], STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        // The child must drop its copy of inputEnds[1] above all: holding it, it would never see
        // the end of its own standard input.
        for (const int end : {inputEnds[0], inputEnds[1], outputEnds[0], outputEnds[1]}) {
            close(end);
        }
        // As a shell starts it: SIGPIPE as the system sets it, not ignored as here.
        std::signal(SIGPIPE, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(inputEnds[0]);
    close(outputEnds[1]);
    input_ = inputEnds[1];
    outputPipe_ = outputEnds[0];
}

RunningProgram::~RunningProgram() {
    closeInput();
    // A pid that wait() has reaped may belong to another process by now, so only an unreaped child
    // is killed.
    if (!ended_) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    closeOutput();
}

void RunningProgram::send(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // A pipe may take only part of the text; the loop goes on from the first byte not yet
        // written.
        const ssize_t count = write(input_, text.data() + sent, text.size() - sent);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            throw std::runtime_error("cannot write to the program");
        }
        sent += static_cast<std::size_t>(count);
    }
}

void RunningProgram::closeInput() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

// Blocks until there is output, and returns false once no more can come. An interrupted call
// returns true with nothing added, so callers simply try again.
bool RunningProgram::readSome() {
    if (outputPipe_ < 0) {
        return false;
    }
    // No time limit of its own: a program that hangs is caught by ctest's
    // limit for the test, not by a clock that a busy machine could outrun.
    pollfd ready{outputPipe_, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0) {
        return errno == EINTR;
    }
    char buffer[4096];
    const ssize_t count = read(outputPipe_, buffer, sizeof buffer);
    if (count > 0) {
        output_.append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    return count < 0 && errno == EINTR;
}

// Searches all output since the start, so text that was printed before the call matches at once.
bool RunningProgram::waitFor(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
        if (!readSome()) {
            return false;
        }
    }
    return true;
}

void RunningProgram::closeOutput() {
    if (outputPipe_ >= 0) {
        close(outputPipe_);
        outputPipe_ = -1;
    }
}

// Closing the input lets a program that reads to the end of its script finish. Output is then
// drained before reaping, and a second call returns the stored code.
int RunningProgram::wait() {
    closeInput();
    while (readSome()) {
    }
    if (ended_) {
        return exitCode_;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would merge all children reaped
    // so far.
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    peakAtEndKiB_ = usage.ru_maxrss;
    return exitCode_;
}

void RunningProgram::signal(int number) const {
    kill(pid_, number);
}

long RunningProgram::peakResidentKiB() const {
    if (ended_) {
        return peakAtEndKiB_;
    }
    std::istringstream status(readFile("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // stol skips the padding and stops at the unit: "VmHWM:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}
#endif

std::filesystem::path freshRunFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(HOST_RUNS_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Cuts an existing file and refills it in place, so a program that has it open sees the change.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}
