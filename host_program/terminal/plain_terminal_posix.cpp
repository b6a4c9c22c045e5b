/*
 * Reads standard input in chunks, cuts it into lines with an assembler and queues them for
 * Terminal::nextLine. A caller waits with waitForInput, calls readAvailable once that returns
 * true, then drains the queue. The wait and the read share closed_, which inputClosed reports.
 * Printing goes straight to the standard streams, and the drawing methods do nothing.
 */
#include <unistd.h>

#include <cerrno>

#include "console/console_output.h"
#include "terminal/line_history.h"
#include "terminal/plain_terminal.h"
#include "terminal/standard_input_wait.h"

namespace host_program {
namespace {

constexpr std::size_t kReadChunk = 4096;

class PlainTerminal final : public Terminal {
public:
    bool waitForInput(std::chrono::steady_clock::time_point deadline) override {
        return waitForStandardInput(deadline, closed_);
    }

    void readAvailable() override {
        char chunk[kReadChunk];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0) {
            // EINTR and EAGAIN mean that nothing was taken this time and the caller may try again;
            // another error counts as the input being gone.
            closed_ = errno != EINTR && errno != EAGAIN;
            return;
        }
        if (count == 0) {
            // Ctrl-D on an empty line; after some typing the typed text
            // stays for the rest of its line.
            if (!assembler_.holdsPartialLine()) {
                requestEnd();
            }
            return;
        }
        assembler_.feed(chunk, static_cast<std::size_t>(count));
        while (auto line = assembler_.next()) {
            // An overlong line is still queued, with its tooLong mark, but stays out of the
            // history. The history copies the text first, because queueing moves the line away.
            if (!line->tooLong) {
                history_.add(line->text);
            }
            queueLine(std::move(*line));
        }
    }

    bool inputClosed() const override { return closed_; }
    // A fresh assembler forgets the partial line; lines already queued stay.
    void cancelLine() override { assembler_ = LineAssembler(); }
    void clearScreen() override {}

    void print(std::string_view line, bool isError) override {
        writeToStandardStreams(line, isError);
    }

    void writeRaw(std::string_view) override {}
    void redrawPrompt() override {}
    TerminalSize size() const override { return {}; }
    bool drawsOnScreen() const override { return false; }

    void setHistory(const std::vector<std::string>& lines) override { history_.replace(lines); }
    std::vector<std::string> history() const override { return history_.lines(); }

private:
    LineAssembler assembler_;
    LineHistory history_;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<Terminal> openPlainTerminal() {
    return std::make_unique<PlainTerminal>();
}

}  // namespace host_program
