#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host_program {

// The longest line the host reads from anywhere (scripts, exec, standard
// input, the settings file, the history file), its line end not counted. A
// longer line is refused as soon as it passes the limit, so reading never
// holds more than this of one line, even from a source without line ends
// such as /dev/zero.
inline constexpr std::size_t kMaxLineLength = 1024 * 1024;

// Why a line was refused, for "error: FILE:LINE: " to precede.
std::string lineTooLongText();

struct InputLine {
    std::string text;      // without its line end
    std::string end;       // "\n", "\r\n", or "" for a last line without one
    bool tooLong = false;  // refused: text is empty, the line still counts
};

// Cuts bytes, fed in pieces, into lines by the rules of text_lines.h (a
// byte-order mark at the start read past). A line that passes the limit
// comes out at once as tooLong and the rest of it, up to its line end, is
// dropped as it arrives.
class LineAssembler {
public:
    void feed(const char* bytes, std::size_t count);
    // The next complete line, if the bytes fed so far hold one.
    std::optional<InputLine> next();
    // At the end of the input: the last line, when it has no line end.
    std::optional<InputLine> finish();
    // True while part of a line waits for the rest.
    bool holdsPartialLine() const { return skipping_ || pending_.size() > start_; }

private:
    // False while the input so far could still be the start of a mark.
    bool passedByteOrderMark();

    std::string pending_;
    bool atStart_ = true;      // the first bytes are not yet known to be no mark
    std::size_t start_ = 0;    // where the line being put together starts
    std::size_t scanned_ = 0;  // how far it has been searched for its end
    bool skipping_ = false;
};

// Where a run of lines comes from (see readLines).
class LineSource {
public:
    virtual ~LineSource() = default;
    // Puts the next line in *line, or leaves it empty at the end of the input
    // or when stopWaiting answers true while the source waits. Returns false
    // on a read error, *err saying which; nothing comes after one.
    virtual bool next(std::optional<InputLine>* line, std::string* err,
                      const std::function<bool()>& stopWaiting) = 0;
};

// Lines from a file descriptor: a regular file, a pipe, a FIFO or a device.
class LineReader final : public LineSource {
public:
    // Takes the descriptor; closes it when owned.
    LineReader(int descriptor, bool owned);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader() override;

    // See LineSource::next; stopWaiting is asked when a read is held up by
    // a signal.
    bool next(std::optional<InputLine>* line, std::string* err,
              const std::function<bool()>& stopWaiting = {}) override;

private:
    int descriptor_;
    bool owned_;
    bool ended_ = false;
    LineAssembler assembler_;
    std::vector<char> chunk_;
};

// Opens a file for reading lines into *reader; false, *err saying why, when
// it cannot (a folder is refused before it is opened).
bool openLines(const std::filesystem::path& path, std::unique_ptr<LineReader>* reader,
               std::string* err);

// Opens a file that must be a regular file for reading: anything else (a
// FIFO, a device, a folder) is refused without waiting on it. A file that
// does not exist is no failure: *descriptor is then -1.
bool openRegularFile(const std::filesystem::path& path, int* descriptor, std::string* err);

// The same for a file of lines that must be a regular file: anything else (a FIFO, a
// device, a folder) is refused without waiting on it. A file that does not
// exist is no failure: *reader is left empty.
bool openRegularLines(const std::filesystem::path& path, std::unique_ptr<LineReader>* reader,
                      std::string* err);

// What kind of file path names, in words ("a FIFO", "a folder", ...), when it
// is not a regular file; nothing for a regular file or none at all.
std::optional<std::string> notARegularFile(const std::filesystem::path& path);

std::unique_ptr<LineReader> standardInputLines();

}  // namespace host_program
