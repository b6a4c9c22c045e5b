// runProgram on Windows: CreateProcess with standard output and error on one
// pipe, as the POSIX version does with fork and dup2.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host_run.h"

namespace {

// One argument as the C runtime's command-line parser reads it back:
// backslashes count only in front of a quote.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    result += L'"';
    return result;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void reset() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

constexpr DWORD kPollMilliseconds = 5;

// Appends what the pipe holds now, without waiting for more.
void drainPipe(HANDLE pipe, std::string& output) {
    char buffer[4096];
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) != 0 && available > 0) {
        DWORD count = 0;
        const DWORD wanted = std::min<DWORD>(available, sizeof buffer);
        if (ReadFile(pipe, buffer, wanted, &count, nullptr) == 0 || count == 0) {
            return;
        }
        output.append(buffer, count);
    }
}

}  // namespace

HostRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder, const std::filesystem::path& input) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle readEnd;
    OwnedHandle writeEnd;
    if (CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0) == 0 ||
        SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0) == 0) {
        throw std::runtime_error("CreatePipe failed");
    }
    const std::wstring inputPath = input.empty() ? L"NUL" : input.wstring();
    OwnedHandle source(CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (source.get() == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + input.string());
    }

    std::wstring commandLine = quoted(program.wstring());
    for (const std::string& arg : args) {
        commandLine += L' ';
        commandLine += quoted(std::filesystem::path(arg).wstring());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = source.get();
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    PROCESS_INFORMATION process{};
    const std::wstring directory = folder.wstring();
    if (CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, directory.c_str(), &startup, &process) == 0) {
        throw std::runtime_error("cannot start " + program.string() + " (Windows error " +
                                 std::to_string(GetLastError()) + ")");
    }
    OwnedHandle processHandle(process.hProcess);
    OwnedHandle threadHandle(process.hThread);
    writeEnd.reset();
    source.reset();

    // The run ends when the child does, not when the pipe closes: a helper
    // process that the system starts for the child (Wine's desktop process,
    // when the child first touches a window station) inherits the write end
    // and may hold it long after. Whatever the child wrote is in the pipe by
    // the time it has ended, so one last drain after the end gets it all.
    HostRun run;
    for (;;) {
        const bool ended = WaitForSingleObject(processHandle.get(), 0) == WAIT_OBJECT_0;
        drainPipe(readEnd.get(), run.output);
        if (ended) {
            break;
        }
        WaitForSingleObject(processHandle.get(), kPollMilliseconds);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    run.exitCode = static_cast<int>(exitCode);
    return run;
}
