// The Windows console terminal: the frame loop waits on the console's input
// handle itself and takes the key events that are ready, so typing never
// holds up a frame. The keys: printable characters, Backspace, Escape (clear
// the line), Up and Down (history), Enter; Ctrl-D or Ctrl-Z on an empty line
// closes the input, Ctrl-C stops the host. The prompt line is redrawn through
// the console's own calls, which every Windows console understands; the live
// view's control sequences need one that takes virtual-terminal sequences.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "terminal.h"

namespace swhost {
namespace {

// A bounded share of one wait: a long paste must not starve the frames.
constexpr int kMaxEventsPerRead = 256;
constexpr std::size_t kHistoryLength = 1000;
constexpr char kEndOfInput = '\x04';
constexpr char kEndOfFile = '\x1a';

class ConsoleTerminal final : public Terminal {
public:
    ConsoleTerminal(std::string prompt, std::string historyFile)
        : prompt_(std::move(prompt)),
          historyFile_(std::move(historyFile)),
          input_(GetStdHandle(STD_INPUT_HANDLE)),
          output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        inputModeSaved_ = GetConsoleMode(input_, &savedInputMode_) != 0;
        outputModeSaved_ = GetConsoleMode(output_, &savedOutputMode_) != 0;
        // Key by key and without the console's echo; Ctrl-C stays a signal.
        SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
        if (outputModeSaved_) {
            SetConsoleMode(output_, savedOutputMode_ | ENABLE_PROCESSED_OUTPUT |
                                        ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        }
        loadHistory();
        recalled_ = history_.size();
        redrawPrompt();
    }

    ConsoleTerminal(const ConsoleTerminal&) = delete;
    ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

    ~ConsoleTerminal() override {
        clearLine();
        if (inputModeSaved_) {
            SetConsoleMode(input_, savedInputMode_);
        }
        if (outputModeSaved_) {
            SetConsoleMode(output_, savedOutputMode_);
        }
        saveHistory();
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

    void print(std::string_view line, bool isError) override {
        std::FILE* stream = isError ? stderr : stdout;
        // Clear the prompt line, write the text, then draw the prompt and the
        // half-typed line again below it.
        clearLine();
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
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
        if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
            const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
            const int columns = info.srWindow.Right - info.srWindow.Left + 1;
            if (rows > 0 && columns > 0) {
                result.rows = rows;
                result.columns = columns;
            }
        }
        return result;
    }

private:
    static void writeOut(std::string_view bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }

    // Blanks the cursor's line and puts the cursor at its start.
    void clearLine() const {
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(output_, &info) == 0) {
            writeOut("\r");
            return;
        }
        const COORD start{0, info.dwCursorPosition.Y};
        DWORD written = 0;
        FillConsoleOutputCharacterA(output_, ' ', static_cast<DWORD>(info.dwSize.X), start,
                                    &written);
        SetConsoleCursorPosition(output_, start);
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
                redrawPrompt();
                return;
            case VK_UP:
                recall(-1);
                return;
            case VK_DOWN:
                recall(1);
                return;
            default:
                break;
        }
        const char typed = key.uChar.AsciiChar;
        if ((typed == kEndOfInput || typed == kEndOfFile) && line_.empty()) {
            closed_ = true;
            return;
        }
        // Bytes as the console's code page gives them; control keys do nothing.
        if (static_cast<unsigned char>(typed) >= 0x20 && typed != '\x7f') {
            line_ += typed;
            writeOut(std::string_view(&typed, 1));
        }
    }

    void acceptLine() {
        writeOut("\n");
        std::string line = std::move(line_);
        line_.clear();
        if (!line.empty() && (history_.empty() || history_.back() != line)) {
            history_.push_back(line);
            if (history_.size() > kHistoryLength) {
                history_.erase(history_.begin());
            }
        }
        recalled_ = history_.size();
        queueLine(std::move(line));
        redrawPrompt();
    }

    // Steps through the history; one step past the newest gives an empty line.
    void recall(int step) {
        if (history_.empty()) {
            return;
        }
        if (step < 0 && recalled_ > 0) {
            --recalled_;
        } else if (step > 0 && recalled_ < history_.size()) {
            ++recalled_;
        }
        line_ = recalled_ < history_.size() ? history_[recalled_] : "";
        redrawPrompt();
    }

    void loadHistory() {
        if (historyFile_.empty()) {
            return;
        }
        std::ifstream in(historyFile_, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                history_.push_back(line);
            }
        }
        if (history_.size() > kHistoryLength) {
            history_.erase(history_.begin(),
                           history_.end() - static_cast<std::ptrdiff_t>(kHistoryLength));
        }
    }

    void saveHistory() const {
        if (historyFile_.empty()) {
            return;
        }
        std::ofstream out(historyFile_, std::ios::binary | std::ios::trunc);
        for (const std::string& line : history_) {
            out << line << '\n';
        }
    }

    std::string prompt_;
    std::string historyFile_;
    HANDLE input_;
    HANDLE output_;
    DWORD savedInputMode_ = 0;
    DWORD savedOutputMode_ = 0;
    bool inputModeSaved_ = false;
    bool outputModeSaved_ = false;
    std::string line_;
    std::vector<std::string> history_;
    std::size_t recalled_ = 0;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<Terminal> openLineEditorTerminal(const std::string& prompt,
                                                 const std::string& historyFile) {
    return std::make_unique<ConsoleTerminal>(prompt, historyFile);
}

bool standardInputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace swhost
