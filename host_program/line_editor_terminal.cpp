// The POSIX terminal, on libedit in unbuffered mode: the frame loop waits on
// standard input itself and hands libedit one key at a time, so typing never
// holds up a frame.
#include <histedit.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "terminal.h"

namespace swhost {
namespace {

// A bounded share of one wait: a long paste must not starve the frames.
constexpr int kMaxKeysPerRead = 256;
constexpr int kHistoryLength = 1000;
constexpr char kEndOfInput = '\x04';

class LineEditorTerminal final : public Terminal {
public:
    LineEditorTerminal(std::string prompt, std::string historyFile)
        : prompt_(std::move(prompt)), historyFile_(std::move(historyFile)) {
        history_ = history_init();
        HistEvent event;
        history(history_, &event, H_SETSIZE, kHistoryLength);
        history(history_, &event, H_SETUNIQUE, 1);
        if (!historyFile_.empty()) {
            history(history_, &event, H_LOAD, historyFile_.c_str());
        }
        editor_ = el_init("stickweaver-host", stdin, stdout, stderr);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, &LineEditorTerminal::promptOf);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_HIST, history, history_);
        el_source(editor_, nullptr);
        el_set(editor_, EL_UNBUFFERED, 1);
    }

    LineEditorTerminal(const LineEditorTerminal&) = delete;
    LineEditorTerminal& operator=(const LineEditorTerminal&) = delete;

    ~LineEditorTerminal() override {
        std::fputs("\r\x1b[K", stdout);
        std::fflush(stdout);
        el_end(editor_);
        if (!historyFile_.empty()) {
            HistEvent event;
            history(history_, &event, H_SAVE, historyFile_.c_str());
        }
        history_end(history_);
    }

    bool waitForInput(std::chrono::steady_clock::time_point deadline) override {
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec timeout{};
        timeout.tv_sec = static_cast<std::time_t>(nanoseconds / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&input, 1, &timeout, nullptr);
        return ready > 0 && (input.revents & (POLLIN | POLLHUP)) != 0;
    }

    void readAvailable() override {
        for (int i = 0; i < kMaxKeysPerRead && !closed_; ++i) {
            readKey();
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (poll(&input, 1, 0) <= 0) {
                break;
            }
        }
    }

    bool inputClosed() const override { return closed_; }

    void print(std::string_view line, bool isError) override {
        std::FILE* stream = isError ? stderr : stdout;
        // Clear the prompt line, write the text, then let libedit draw the
        // prompt and the half-typed line again below it.
        std::fputs("\r\x1b[K", stdout);
        std::fflush(stdout);
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fputs("\n", stream);
        std::fflush(stream);
        redrawPrompt();
    }

    void writeRaw(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }

    void redrawPrompt() override {
        el_set(editor_, EL_REFRESH);
        std::fflush(stdout);
    }

    TerminalSize size() const override {
        winsize window{};
        TerminalSize result;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 &&
            window.ws_col > 0) {
            result.rows = window.ws_row;
            result.columns = window.ws_col;
        }
        return result;
    }

private:
    static const char* promptOf(EditLine* editor) {
        void* data = nullptr;
        el_get(editor, EL_CLIENTDATA, &data);
        return static_cast<LineEditorTerminal*>(data)->prompt_.c_str();
    }

    // One key. In unbuffered mode el_gets returns the line so far after
    // each key; a line is complete when it ends in a newline.
    void readKey() {
        int count = 0;
        const char* text = el_gets(editor_, &count);
        if (text == nullptr) {
            closed_ = count < 0;
            return;
        }
        if (count == 1 && text[0] == kEndOfInput) {
            closed_ = true;
            return;
        }
        if (count <= 0 || text[count - 1] != '\n') {
            return;
        }
        std::string line(text, static_cast<std::size_t>(count - 1));
        // Leaving and entering unbuffered mode starts a fresh, empty line;
        // without it libedit keeps the accepted text and shows it again.
        el_set(editor_, EL_UNBUFFERED, 0);
        el_set(editor_, EL_UNBUFFERED, 1);
        if (!line.empty()) {
            HistEvent event;
            history(history_, &event, H_ENTER, line.c_str());
        }
        queueLine(std::move(line));
    }

    std::string prompt_;
    std::string historyFile_;
    History* history_ = nullptr;
    EditLine* editor_ = nullptr;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<Terminal> openLineEditorTerminal(const std::string& prompt,
                                                 const std::string& historyFile) {
    return std::make_unique<LineEditorTerminal>(prompt, historyFile);
}

bool standardInputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

}  // namespace swhost
