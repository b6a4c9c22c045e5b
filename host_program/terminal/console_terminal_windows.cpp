// The Windows console terminal: the frame loop waits on the console's input
// handle itself and takes the key events that are ready, so typing never
// holds up a frame. The keys: printable characters, Backspace, Escape (clear
// the line), Up and Down (history), Tab (complete), Enter; Ctrl-D or Ctrl-Z
// on an empty line leaves, Ctrl-C empties the line (or stops the work under
// way), Ctrl-L clears the screen. The prompt line is drawn through the
// console's own calls, which every Windows console understands; the live
// view's control sequences need one that takes virtual-terminal sequences.
// With standard output redirected the prompt and the typed line are drawn on
// the console itself (CONOUT$), so only the printed lines reach the output.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "console/console_output.h"
#include "terminal/line_history.h"
#include "terminal/terminal.h"

namespace host_program {
namespace {

// A bounded share of one wait: a long paste must not starve the frames.
constexpr int kMaxEventsPerRead = 256;
constexpr char kEndOfInput = '\x04';
constexpr char kEndOfFile = '\x1a';
constexpr char kClearScreen = '\x0c';

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

class ConsoleTerminal final : public Terminal {
public:
    explicit ConsoleTerminal(std::string prompt)
        : prompt_(std::move(prompt)),
          input_(GetStdHandle(STD_INPUT_HANDLE)),
          output_(GetStdHandle(STD_OUTPUT_HANDLE)),
          outputIsConsole_(isConsole(output_)) {
        screen_ = outputIsConsole_ ? output_
                                   : CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr);
        inputModeSaved_ = GetConsoleMode(input_, &savedInputMode_) != 0;
        screenModeSaved_ = GetConsoleMode(screen_, &savedScreenMode_) != 0;
        // Key by key and without the console's echo; Ctrl-C stays a signal.
        SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
        if (screenModeSaved_) {
            SetConsoleMode(screen_, savedScreenMode_ | ENABLE_PROCESSED_OUTPUT |
                                        ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        }
        redrawPrompt();
    }

    ConsoleTerminal(const ConsoleTerminal&) = delete;
    ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

    ~ConsoleTerminal() override {
        clearLine();
        if (inputModeSaved_) {
            SetConsoleMode(input_, savedInputMode_);
        }
        if (screenModeSaved_) {
            SetConsoleMode(screen_, savedScreenMode_);
        }
        if (!outputIsConsole_ && screen_ != INVALID_HANDLE_VALUE) {
            CloseHandle(screen_);
        }
    }

    bool waitForInput(std::chrono::steady_clock::time_point deadline) override {
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        const auto timeout = static_cast<DWORD>(std::min<long long>(milliseconds, INFINITE - 1));
        return WaitForSingleObject(input_, timeout) == WAIT_OBJECT_0;
    }

    void readAvailable() override {
        for (int i = 0; i < kMaxEventsPerRead && !closed_; ++i) {
            DWORD pending = 0;
            if (GetNumberOfConsoleInputEvents(input_, &pending) == 0 || pending == 0) {
                break;
            }
            INPUT_RECORD record{};
            DWORD count = 0;
            if (ReadConsoleInputA(input_, &record, 1, &count) == 0 || count == 0) {
                closed_ = true;
                break;
            }
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) {
                continue;
            }
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1) && !closed_;
                 ++repeat) {
                onKey(key);
            }
        }
    }

    bool inputClosed() const override { return closed_; }

    void cancelLine() override {
        writeOut("^C\n");
        line_.clear();
        tooLong_ = false;
        recalled_ = history_.lines().size();
        redrawPrompt();
    }

    void clearScreen() override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!outputIsConsole_ || GetConsoleScreenBufferInfo(screen_, &info) == 0) {
            return;
        }
        const COORD origin{0, 0};
        const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD written = 0;
        FillConsoleOutputCharacterA(screen_, ' ', cells, origin, &written);
        FillConsoleOutputAttribute(screen_, info.wAttributes, cells, origin, &written);
        SetConsoleCursorPosition(screen_, origin);
        redrawPrompt();
    }

    void print(std::string_view line, bool isError) override {
        // Clear the prompt line, write the text, then draw the prompt and the
        // half-typed line again below it.
        clearLine();
        writeLineTo(isError ? stderr : stdout, line);
        redrawPrompt();
    }

    void writeRaw(std::string_view bytes) override { writeOut(bytes); }

    void redrawPrompt() override {
        clearLine();
        writeOut(prompt_ + line_);
    }

    TerminalSize size() const override {
        TerminalSize result;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen_, &info) != 0) {
            const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
            const int columns = info.srWindow.Right - info.srWindow.Left + 1;
            if (rows > 0 && columns > 0) {
                result.rows = rows;
                result.columns = columns;
            }
        }
        return result;
    }

    bool drawsOnScreen() const override { return outputIsConsole_; }

    void setHistory(const std::vector<std::string>& lines) override {
        history_.replace(lines);
        recalled_ = history_.lines().size();
    }

    std::vector<std::string> history() const override { return history_.lines(); }

private:
    // The prompt and the typed line go to the screen: through standard output
    // when that is the console, so they keep their order with printed lines.
    void writeOut(std::string_view bytes) const {
        if (outputIsConsole_) {
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            std::fflush(stdout);
            return;
        }
        if (screen_ != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteConsoleA(screen_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                          nullptr);
        }
    }

    // Blanks the cursor's line and puts the cursor at its start.
    void clearLine() const {
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen_, &info) == 0) {
            return;
        }
        const COORD start{0, info.dwCursorPosition.Y};
        DWORD written = 0;
        FillConsoleOutputCharacterA(screen_, ' ', static_cast<DWORD>(info.dwSize.X), start,
                                    &written);
        SetConsoleCursorPosition(screen_, start);
    }

    void onKey(const KEY_EVENT_RECORD& key) {
        switch (key.wVirtualKeyCode) {
            case VK_RETURN:
                acceptLine();
                return;
            case VK_BACK:
                if (!line_.empty()) {
                    line_.pop_back();
                    redrawPrompt();
                }
                return;
            case VK_ESCAPE:
                line_.clear();
                tooLong_ = false;
                redrawPrompt();
                return;
            case VK_UP:
                recall(-1);
                return;
            case VK_DOWN:
                recall(1);
                return;
            case VK_TAB:
                complete();
                return;
            default:
                break;
        }
        const char typed = key.uChar.AsciiChar;
        if ((typed == kEndOfInput || typed == kEndOfFile) && line_.empty()) {
            requestEnd();
            return;
        }
        if (typed == kClearScreen) {
            requestClear();
            return;
        }
        // Bytes as the console's code page gives them; control keys do nothing.
        if (static_cast<unsigned char>(typed) >= 0x20 && typed != '\x7f') {
            if (line_.size() >= kMaxLineLength) {
                tooLong_ = true;
                return;
            }
            line_ += typed;
            writeOut(std::string_view(&typed, 1));
        }
    }

    void complete() {
        const Completion completion = completionFor(line_);
        if (!completion.insert.empty()) {
            line_ += completion.insert;
            redrawPrompt();
            return;
        }
        if (!completion.choices.empty()) {
            clearLine();
            writeOut(listedChoices(completion.choices) + "\n");
            redrawPrompt();
        }
    }

    void acceptLine() {
        writeOut("\n");
        InputLine line;
        line.end = "\n";
        line.tooLong = std::exchange(tooLong_, false);
        line.text = line.tooLong ? std::string() : std::move(line_);
        line_.clear();
        history_.add(line.text);
        recalled_ = history_.lines().size();
        queueLine(std::move(line));
        redrawPrompt();
    }

    // Steps through the history; one step past the newest gives an empty line.
    void recall(int step) {
        const std::vector<std::string>& lines = history_.lines();
        if (lines.empty()) {
            return;
        }
        if (step < 0 && recalled_ > 0) {
            --recalled_;
        } else if (step > 0 && recalled_ < lines.size()) {
            ++recalled_;
        }
        line_ = recalled_ < lines.size() ? lines[recalled_] : "";
        redrawPrompt();
    }

    std::string prompt_;
    HANDLE input_;
    HANDLE output_;
    bool outputIsConsole_;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
    DWORD savedInputMode_ = 0;
    DWORD savedScreenMode_ = 0;
    bool inputModeSaved_ = false;
    bool screenModeSaved_ = false;
    std::string line_;
    bool tooLong_ = false;
    LineHistory history_;
    std::size_t recalled_ = 0;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<Terminal> openTerminal(const std::string& prompt) {
    return std::make_unique<ConsoleTerminal>(prompt);
}

bool standardInputIsTerminal() {
    return isConsole(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace host_program
