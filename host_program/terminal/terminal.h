#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/completion.h"
#include "console/line_reader.h"

namespace host_program {

struct TerminalSize {
    int rows = 24;
    int columns = 80;
};

// The interactive console's face on a terminal: a prompt with line editing
// and history that never blocks the frame loop, and output that appears
// above whatever the player is typing. One implementation per platform, and
// a plain one for standard output that is not a terminal.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Waits until input is ready or the deadline has passed; true when input
    // is ready. A signal ends the wait early.
    virtual bool waitForInput(std::chrono::steady_clock::time_point deadline) = 0;
    // Takes the input that is ready, without waiting; complete lines queue
    // up (a line over the length limit as tooLong).
    virtual void readAvailable() = 0;
    std::optional<InputLine> nextLine();
    // True once the input is gone for good (the terminal hung up).
    virtual bool inputClosed() const = 0;
    // True once for each Ctrl-D on an empty line: the player asks to leave.
    bool takeEndRequest();
    // True once for each Ctrl-L: the player asks for a clear screen.
    bool takeClearRequest();

    // Ctrl-C: the line being typed is dropped and a fresh prompt shown.
    virtual void cancelLine() = 0;
    // Clears the screen, leaving the prompt at the top.
    virtual void clearScreen() = 0;
    // The host was stopped and continued: the shell had the terminal in
    // between, so the editing mode is set again and the prompt drawn anew.
    virtual void resume() {}

    // Writes a line above the prompt, keeping the line being typed.
    virtual void print(std::string_view line, bool isError) = 0;
    // Writes control sequences as they are (for the live view), then draws
    // the prompt and the line being typed again when asked.
    virtual void writeRaw(std::string_view bytes) = 0;
    virtual void redrawPrompt() = 0;
    virtual TerminalSize size() const = 0;
    // False when standard output is no terminal: then nothing but the lines
    // printed reaches it, no prompt and no control sequence.
    virtual bool drawsOnScreen() const = 0;

    // The history the Up and Down keys walk, oldest first.
    virtual void setHistory(const std::vector<std::string>& lines) = 0;
    virtual std::vector<std::string> history() const = 0;

    // What Tab offers for the text before the cursor.
    void setCompleter(std::function<Completion(std::string_view beforeCursor)> completer) {
        completer_ = std::move(completer);
    }

protected:
    void queueLine(InputLine line) { lines_.push_back(std::move(line)); }
    void requestEnd() { endRequested_ = true; }
    void requestClear() { clearRequested_ = true; }
    Completion completionFor(std::string_view beforeCursor) const {
        return completer_ ? completer_(beforeCursor) : Completion{};
    }

private:
    std::deque<InputLine> lines_;
    bool endRequested_ = false;
    bool clearRequested_ = false;
    std::function<Completion(std::string_view)> completer_;
};

// The terminal on standard input and output, with a line editor (libedit's
// on POSIX, the console's own keys on Windows); the plain one when standard
// output is not a terminal.
std::unique_ptr<Terminal> openTerminal(const std::string& prompt);

// True when standard input is a terminal a player types at, rather than a
// file, a pipe or the null device.
bool standardInputIsTerminal();

}  // namespace host_program
