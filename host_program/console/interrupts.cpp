#include "console/interrupts.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace host_program {
namespace {

#if defined(_WIN32)
// Windows has no SIGPIPE; the number only needs to stand apart from the others.
constexpr int kOutputLostSignal = 13;
#else
constexpr int kOutputLostSignal = SIGPIPE;
#endif

// Lock-free atomics, which a handler may touch; on Windows the handler runs
// on a thread of its own, so a plain flag would be a data race.
std::atomic<int> interruptFlag{0};
std::atomic<int> leaveFlag{0};
std::atomic<int> resumeFlag{0};
// The errno value of the first failed write, and whether standard error
// was the stream; the report is taken once.
std::atomic<int> writeError{0};
std::atomic<bool> writeErrorOnStandardError{false};
std::atomic<bool> writeErrorTaken{false};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int) {
    interruptFlag = 1;
}

extern "C" void onLeave(int signal) {
    leaveFlag = signal;
}

extern "C" void onResume(int) {
    resumeFlag = 1;
}

}  // namespace

void catchInterrupts() {
#if defined(_WIN32)
    // The C runtime turns Ctrl-C into SIGINT and Ctrl-Break or closing the
    // console window into SIGBREAK.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onLeave);
    std::signal(SIGBREAK, onLeave);
#else
    // Without SA_RESTART, so a read that waits for input returns and the
    // reader can look at the flags.
    struct sigaction interrupt {};
    interrupt.sa_handler = onInterrupt;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    struct sigaction leave {};
    leave.sa_handler = onLeave;
    sigemptyset(&leave.sa_mask);
    sigaction(SIGTERM, &leave, nullptr);
    sigaction(SIGHUP, &leave, nullptr);
    // Ctrl-\ at the terminal: the settings typed since the start are saved
    // as for SIGTERM, instead of a core and nothing saved.
    sigaction(SIGQUIT, &leave, nullptr);
    // A write to a pipe nobody reads fails instead (see outputFailed).
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction resume {};
    resume.sa_handler = onResume;
    sigemptyset(&resume.sa_mask);
    sigaction(SIGCONT, &resume, nullptr);
#endif
}

void outputFailed(int error, bool standardError) {
    if (error == EPIPE) {
        int none = 0;
        leaveFlag.compare_exchange_strong(none, kOutputLostSignal);
        return;
    }
    int none = 0;
    if (writeError.compare_exchange_strong(none, error)) {
        writeErrorOnStandardError = standardError;
    }
}

std::optional<std::string> takeWriteFailure() {
    if (writeError == 0 || writeErrorTaken.exchange(true)) {
        return std::nullopt;
    }
    return std::string("cannot write to ") +
           (writeErrorOnStandardError ? "standard error: " : "standard output: ") +
           std::generic_category().message(writeError);
}

bool leaving() {
    return leaveFlag != 0 || writeError != 0;
}

bool takeResume() {
    return resumeFlag.exchange(0) != 0;
}

bool takeInterrupt() {
    return interruptFlag.exchange(0) != 0;
}

bool workShouldStop() {
    return interruptFlag != 0 || leaving();
}

std::string stopCause() {
    const int signal = leaveFlag;
    if (signal == 0 && writeError != 0) {
        return writeErrorOnStandardError ? "a failed write to standard error"
                                         : "a failed write to standard output";
    }
    switch (signal) {
        case 0:
            return "Ctrl-C";
        case SIGTERM:
            return "SIGTERM";
#if defined(_WIN32)
        case SIGBREAK:
            return "Ctrl-Break";
#else
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
#endif
        case kOutputLostSignal:
            return "the end of its output's reader";
        default:
            return "signal " + std::to_string(signal);
    }
}

int stopExitCode() {
    const int signal = leaveFlag;
    if (signal == 0 && writeError != 0) {
        return 1;
    }
    return 128 + (signal != 0 ? signal : SIGINT);
}

}  // namespace host_program
