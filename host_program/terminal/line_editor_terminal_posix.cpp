// The POSIX terminal, on libedit in unbuffered mode: the frame loop waits on
// standard input itself and hands libedit one key at a time, so typing never
// holds up a frame. With standard output elsewhere (a pipe to tee, a file)
// the plain terminal takes over (plain_terminal.h).
#include <histedit.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string_view>
#include <utility>

#include "console/console_output.h"
#include "terminal/line_history.h"
#include "terminal/plain_terminal.h"
#include "terminal/standard_input_wait.h"
#include "terminal/terminal.h"

namespace host_program {
namespace {

// A bounded share of one wait: a long paste must not starve the frames.
constexpr int kMaxKeysPerRead = 256;
// A paste arrives as fast as the terminal sends it; input quiet this long
// after a refused line means that paste is over, and what comes next is typed.
constexpr auto kPasteQuiet = std::chrono::milliseconds(300);

class LineEditorTerminal final : public Terminal {
public:
    explicit LineEditorTerminal(std::string prompt) : prompt_(std::move(prompt)) {
        useTerminalCharacterSet();
        history_ = history_init();
        HistEvent event;
        ::history(history_, &event, H_SETSIZE, static_cast<int>(kHistoryLength));
        ::history(history_, &event, H_SETUNIQUE, 1);
        editor_ = el_init("stickweaver-host", stdin, stdout, stderr);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, &LineEditorTerminal::promptOf);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_HIST, ::history, history_);
        // The keys whose meaning here is the console's, not libedit's. The
        // functions are added through the wide call: libedit keeps the names
        // it is given, and the narrow call's converted copies would leak.
        el_wset(editor_, EL_ADDFN, L"sw-complete", L"Complete the word",
                &LineEditorTerminal::onTab);
        el_set(editor_, EL_BIND, "^I", "sw-complete", nullptr);
        el_wset(editor_, EL_ADDFN, L"sw-end", L"Leave on an empty line, else delete",
                &LineEditorTerminal::onControlD);
        el_set(editor_, EL_BIND, "^D", "sw-end", nullptr);
        el_wset(editor_, EL_ADDFN, L"sw-clear", L"Clear the screen",
                &LineEditorTerminal::onControlL);
        el_set(editor_, EL_BIND, "^L", "sw-clear", nullptr);
        el_source(editor_, nullptr);
        el_set(editor_, EL_UNBUFFERED, 1);
    }

    LineEditorTerminal(const LineEditorTerminal&) = delete;
    LineEditorTerminal& operator=(const LineEditorTerminal&) = delete;

    ~LineEditorTerminal() override {
        std::fputs("\r\x1b[K", stdout);
        std::fflush(stdout);
        el_end(editor_);
        history_end(history_);
    }

    bool waitForInput(std::chrono::steady_clock::time_point deadline) override {
        return waitForStandardInput(deadline, closed_);
    }

    void readAvailable() override {
        if (droppingPaste_ && std::chrono::steady_clock::now() - lastDropped_ > kPasteQuiet) {
            droppingPaste_ = false;
        }
        if (droppingPaste_) {
            dropPastedBytes();
            return;
        }
        for (int i = 0; i < kMaxKeysPerRead && !closed_ && !droppingPaste_; ++i) {
            readKey();
            if (!moreInputReady()) {
                break;
            }
        }
    }

    bool inputClosed() const override { return closed_; }

    void cancelLine() override {
        std::fputs("^C\r\n", stdout);
        freshLine();
    }

    void resume() override {
        // Leaving and entering unbuffered mode sets the terminal's mode again
        // (libedit thinks it is still set); the typed line comes back.
        const LineInfo* line = el_line(editor_);
        const std::string typed(line->buffer,
                                static_cast<std::size_t>(line->lastchar - line->buffer));
        std::fputs("\r\n", stdout);
        freshLine();
        if (!typed.empty()) {
            el_insertstr(editor_, typed.c_str());
            redrawPrompt();
        }
    }

    void clearScreen() override {
        std::fputs("\x1b[H\x1b[2J", stdout);
        redrawPrompt();
    }

    void print(std::string_view line, bool isError) override {
        std::FILE* stream = isError ? stderr : stdout;
        // Clear the prompt line, write the text, then let libedit draw the
        // prompt and the half-typed line again below it.
        std::fputs("\r\x1b[K", stdout);
        std::fflush(stdout);
        writeLineTo(stream, line);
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

    bool drawsOnScreen() const override { return true; }

    void setHistory(const std::vector<std::string>& lines) override {
        HistEvent event;
        for (const std::string& line : lines) {
            ::history(history_, &event, H_ENTER, line.c_str());
        }
    }

    std::vector<std::string> history() const override {
        std::vector<std::string> lines;
        HistEvent event;
        // From the oldest entry to the newest.
        for (int found = ::history(history_, &event, H_LAST); found == 0;
             found = ::history(history_, &event, H_PREV)) {
            lines.emplace_back(event.str);
        }
        return lines;
    }

private:
    // libedit reads keys as characters of LC_CTYPE's set; in the plain C
    // locale it would drop every byte past ASCII ("café" gave "caf"). Only
    // the character set changes: numbers keep the C locale's decimal point.
    static void useTerminalCharacterSet() {
        const char* chosen = std::setlocale(LC_CTYPE, "");
        if (chosen == nullptr || MB_CUR_MAX == 1) {
            std::setlocale(LC_CTYPE, "C.UTF-8");
        }
    }

    static LineEditorTerminal& of(EditLine* editor) {
        void* data = nullptr;
        el_get(editor, EL_CLIENTDATA, &data);
        return *static_cast<LineEditorTerminal*>(data);
    }

    static const char* promptOf(EditLine* editor) { return of(editor).prompt_.c_str(); }

    static unsigned char onTab(EditLine* editor, int) {
        const LineInfo* line = el_line(editor);
        const std::string_view before(line->buffer,
                                      static_cast<std::size_t>(line->cursor - line->buffer));
        const Completion completion = of(editor).completionFor(before);
        if (!completion.insert.empty()) {
            el_insertstr(editor, completion.insert.c_str());
            return CC_REFRESH;
        }
        if (completion.choices.empty()) {
            return CC_REFRESH_BEEP;
        }
        const std::string shown = "\r\n" + listedChoices(completion.choices) + "\r\n";
        std::fputs(shown.c_str(), stdout);
        return CC_REDISPLAY;
    }

    static unsigned char onControlD(EditLine* editor, int) {
        const LineInfo* line = el_line(editor);
        if (line->buffer == line->lastchar) {
            of(editor).requestEnd();
            return CC_NORM;
        }
        if (line->cursor < line->lastchar) {
            // el_deletestr takes what is before the cursor.
            el_cursor(editor, 1);
            el_deletestr(editor, 1);
            return CC_REFRESH;
        }
        return CC_REFRESH_BEEP;
    }

    static unsigned char onControlL(EditLine* editor, int) {
        of(editor).requestClear();
        return CC_NORM;
    }

    // Leaving and entering unbuffered mode starts a fresh, empty line and
    // draws the prompt.
    void freshLine() {
        el_set(editor_, EL_UNBUFFERED, 0);
        el_set(editor_, EL_UNBUFFERED, 1);
        std::fflush(stdout);
    }

    // One key. In unbuffered mode el_wgets gives the line so far after each
    // key (in place: the narrow el_gets would convert the whole line for
    // every key, which makes a long paste take minutes), or nothing while
    // the line is empty; a line is complete when it ends in a newline.
    void readKey() {
        int count = 0;
        const wchar_t* text = el_wgets(editor_, &count);
        if (text == nullptr || count <= 0) {
            return;
        }
        const auto length = static_cast<std::size_t>(count);
        const bool complete = text[length - 1] == L'\n';
        const std::wstring_view typed(text, complete ? length - 1 : length);
        // A character is at least a byte: so many characters are too many
        // bytes. The limit counts bytes, never wchar_t's four.
        if (typed.size() > kMaxLineLength) {
            refusePaste();
            return;
        }
        if (!complete) {
            return;
        }
        InputLine line;
        line.text = narrowed(typed);
        line.end = "\n";
        freshLine();
        if (line.text.size() > kMaxLineLength) {
            refusePaste();
            return;
        }
        if (!line.text.empty()) {
            HistEvent event;
            ::history(history_, &event, H_ENTER, line.text.c_str());
        }
        queueLine(std::move(line));
    }

    // A line over the limit is refused, and the paste it came in with it:
    // the rest of that paste, its later lines too, is dropped as it comes,
    // so none of it turns up at the prompt or runs.
    void refusePaste() {
        freshLine();
        InputLine refused;
        refused.tooLong = true;
        queueLine(std::move(refused));
        droppingPaste_ = true;
        lastDropped_ = std::chrono::steady_clock::now();
    }

    // Reads what the terminal has sent and lets it go, libedit never seeing it.
    void dropPastedBytes() {
        char bytes[64 * 1024];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count > 0) {
            lastDropped_ = std::chrono::steady_clock::now();
        } else if (count == 0) {
            closed_ = true;
        }
    }

    // The typed characters as bytes of the terminal's character set, as
    // libedit's own narrow calls convert them.
    static std::string narrowed(std::wstring_view typed) {
        std::string bytes;
        std::mbstate_t state{};
        char encoded[MB_LEN_MAX];
        for (const wchar_t c : typed) {
            const std::size_t count = std::wcrtomb(encoded, c, &state);
            if (count != static_cast<std::size_t>(-1)) {
                bytes.append(encoded, count);
            }
        }
        return bytes;
    }

    std::string prompt_;
    History* history_ = nullptr;
    EditLine* editor_ = nullptr;
    bool closed_ = false;
    // Inside a paste whose line was refused as too long (see refusePaste).
    bool droppingPaste_ = false;
    std::chrono::steady_clock::time_point lastDropped_;
};

}  // namespace

std::unique_ptr<Terminal> openTerminal(const std::string& prompt) {
    if (isatty(STDOUT_FILENO) == 0) {
        return openPlainTerminal();
    }
    return std::make_unique<LineEditorTerminal>(prompt);
}

bool standardInputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

}  // namespace host_program
