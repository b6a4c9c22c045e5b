// The POSIX terminal, on libedit's readline interface in callback mode: the
// frame loop waits on standard input itself and hands libedit one character
// at a time, so typing never holds up a frame.
#include <sys/ioctl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <editline/readline.h>

#include "terminal.h"

namespace swhost {
namespace {

// A bounded share of one wait: a long paste must not starve the frames.
constexpr int kMaxCharactersPerRead = 256;

class LineEditorTerminal;
LineEditorTerminal* activeTerminal = nullptr;

class LineEditorTerminal final : public Terminal {
public:
    LineEditorTerminal(const std::string& prompt, std::string historyFile)
        : prompt_(prompt), historyFile_(std::move(historyFile)) {
        activeTerminal = this;
        rl_readline_name = "stickweaver-host";
        using_history();
        stifle_history(1000);
        if (!historyFile_.empty()) {
            read_history(historyFile_.c_str());
        }
        rl_callback_handler_install(prompt_.c_str(), &LineEditorTerminal::onLine);
    }

    LineEditorTerminal(const LineEditorTerminal&) = delete;
    LineEditorTerminal& operator=(const LineEditorTerminal&) = delete;

    ~LineEditorTerminal() override {
        rl_callback_handler_remove();
        std::fputs("\n", stdout);
        std::fflush(stdout);
        if (!historyFile_.empty()) {
            write_history(historyFile_.c_str());
        }
        activeTerminal = nullptr;
    }

    int inputDescriptor() const override { return STDIN_FILENO; }

    void readAvailable() override {
        for (int i = 0; i < kMaxCharactersPerRead && !closed_; ++i) {
            justAccepted_ = false;
            rl_callback_read_char();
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
        if (justAccepted_) {
            // libedit keeps the accepted line in its buffer until the next
            // key, so a redraw now would show it again: the bare prompt is
            // what the player sees after Enter.
            std::fputs(prompt_.c_str(), stdout);
            std::fflush(stdout);
        } else {
            redrawPrompt();
        }
    }

    void writeRaw(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }

    void redrawPrompt() override {
        rl_forced_update_display();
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
    static void onLine(char* line) {
        if (activeTerminal == nullptr) {
            std::free(line);
            return;
        }
        if (line == nullptr) {
            activeTerminal->closed_ = true;
            return;
        }
        std::string text(line);
        std::free(line);
        if (!text.empty()) {
            add_history(text.c_str());
        }
        activeTerminal->justAccepted_ = true;
        activeTerminal->queueLine(std::move(text));
    }

    std::string prompt_;
    std::string historyFile_;
    bool closed_ = false;
    bool justAccepted_ = false;
};

}  // namespace

std::unique_ptr<Terminal> openLineEditorTerminal(const std::string& prompt,
                                                 const std::string& historyFile) {
    return std::make_unique<LineEditorTerminal>(prompt, historyFile);
}

}  // namespace swhost
