#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace swhost {

struct TerminalSize {
    int rows = 24;
    int columns = 80;
};

// The interactive console's face on a terminal: a prompt with line editing
// and history that never blocks the frame loop, and output that appears
// above whatever the player is typing. One implementation per platform.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Waits until input is ready or the deadline has passed; true when input
    // is ready.
    virtual bool waitForInput(std::chrono::steady_clock::time_point deadline) = 0;
    // Takes the input that is ready, without waiting; complete lines queue up.
    virtual void readAvailable() = 0;
    std::optional<std::string> nextLine();
    // True once the player closed the input (Ctrl-D on an empty line).
    virtual bool inputClosed() const = 0;

    // Writes a line above the prompt, keeping the line being typed.
    virtual void print(std::string_view line, bool isError) = 0;
    // Writes control sequences as they are (for the live view), then draws
    // the prompt and the line being typed again when asked.
    virtual void writeRaw(std::string_view bytes) = 0;
    virtual void redrawPrompt() = 0;
    virtual TerminalSize size() const = 0;

protected:
    void queueLine(std::string line) { lines_.push_back(std::move(line)); }

private:
    std::deque<std::string> lines_;
};

// The terminal on standard input and output, with a line editor (libedit's
// on POSIX, the console's own keys on Windows). historyFile may be empty for
// no saved history.
std::unique_ptr<Terminal> openLineEditorTerminal(const std::string& prompt,
                                                 const std::string& historyFile);

// True when standard input is a terminal a player types at, rather than a
// file, a pipe or the null device.
bool standardInputIsTerminal();

}  // namespace swhost
