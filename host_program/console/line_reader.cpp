/*
 * Turns a descriptor's bytes into lines. LineReader reads chunks and feeds them to a
 * LineAssembler, which keeps the unfinished tail between reads; a call hands out a line already
 * held before it reads again, and the end of the input flushes the tail as a last line. The
 * assembler works on one buffer with two offsets, start_ <= scanned_ <= its size. The open
 * functions differ in what they refuse before a reader gets the descriptor.
 */
#include "console/line_reader.h"

#include "console/failure.h"
#include "console/text_lines.h"
#include "terminal/descriptor_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace host_program {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

InputLine lineFrom(std::string_view text, std::string_view end) {
    InputLine line;
    // Exactly kMaxLineLength bytes still pass; one more leaves only the flag and the line end.
    line.tooLong = text.size() > kMaxLineLength;
    if (!line.tooLong) {
        line.text = text;
    }
    line.end = end;
    return line;
}

InputLine tooLongLine() {
    InputLine line;
    line.tooLong = true;
    return line;
}

}  // namespace

std::string lineTooLongText() {
    return "the line is longer than " + std::to_string(kMaxLineLength) +
           " bytes (1 MiB), the longest line the host reads";
}

void LineAssembler::feed(const char* bytes, std::size_t count) {
    if (skipping_) {
        const void* found = std::memchr(bytes, '\n', count);
        if (found == nullptr) {
            return;
        }
        // The line feed goes too: for "xx\nab" skipped is 3, and only "ab" is kept.
        const auto skipped = static_cast<std::size_t>(static_cast<const char*>(found) - bytes) + 1;
        skipping_ = false;
        bytes += skipped;
        count -= skipped;
    }
    // The lines already taken go once per piece, not once per line.
    pending_.erase(0, start_);
    // scanned_ is never below start_, so this cannot wrap; both offsets then count from the
    // buffer's new front.
    scanned_ -= start_;
    start_ = 0;
    pending_.append(bytes, count);
}

// An empty buffer could still become a mark, so the answer is false until a byte arrives. EF BB
// waits as well; EF BB BF moves start_ to 3, while EF 41 settles that there is no mark and leaves
// both bytes in the first line.
bool LineAssembler::passedByteOrderMark() {
    if (!atStart_) {
        return true;
    }
    const std::string_view head = std::string_view(pending_).substr(start_, kByteOrderMark.size());
    if (head == kByteOrderMark) {
        start_ += kByteOrderMark.size();
        scanned_ = std::max(scanned_, start_);
    } else if (head.size() < kByteOrderMark.size() &&
               kByteOrderMark.substr(0, head.size()) == head) {
        return false;  // a piece of a mark, or of a first line: the next bytes tell
    }
    atStart_ = false;
    return true;
}

std::optional<InputLine> LineAssembler::next() {
    if (skipping_ || !passedByteOrderMark()) {
        return std::nullopt;
    }
    const auto end = pending_.find('\n', scanned_);
    if (end == std::string::npos) {
        // The next search resumes here, so a long line that arrives in pieces is not searched from
        // its start each time.
        scanned_ = pending_.size();
        // One byte more than the limit may be the "\r" of a "\r\n".
        if (pending_.size() - start_ > kMaxLineLength + 1) {
            // No line feed was found after start_, so the buffer holds nothing but this line and
            // can go whole.
            pending_.clear();
            start_ = 0;
            scanned_ = 0;
            skipping_ = true;
            return tooLongLine();
        }
        return std::nullopt;
    }
    std::string_view text = std::string_view(pending_).substr(start_, end - start_);
    const std::string_view lineEnd = lineEndAfter(&text);
    InputLine line = lineFrom(text, lineEnd);
    start_ = end + 1;
    scanned_ = start_;
    return line;
}

// Call this only once next() yields nothing: everything from start_ on becomes one line, and the
// buffer is emptied. With no "\n" after it, a trailing '\r' stays in the text.
std::optional<InputLine> LineAssembler::finish() {
    // The input ends in a piece of a mark: that piece is a line of its own.
    atStart_ = false;
    // A line being skipped was already handed out as tooLong, so its tail must not count as a
    // second line.
    const bool lastLine = !skipping_ && pending_.size() > start_;
    std::optional<InputLine> line;
    if (lastLine) {
        line = lineFrom(std::string_view(pending_).substr(start_), "");
    }
    pending_.clear();
    start_ = 0;
    scanned_ = 0;
    skipping_ = false;
    return line;
}

LineReader::LineReader(int descriptor, bool owned)
    : descriptor_(descriptor), owned_(owned), chunk_(kChunkSize) {}

LineReader::~LineReader() {
    if (owned_) {
        closeDescriptor(descriptor_);
    }
}

bool LineReader::next(std::optional<InputLine>* line, std::string* err,
                      const std::function<bool()>& stopWaiting) {
    line->reset();
    for (;;) {
        if ((*line = assembler_.next())) {
            return true;
        }
        if (ended_) {
            return true;
        }
        const long count = readFrom(descriptor_, chunk_.data(), chunk_.size());
        if (count > 0) {
            assembler_.feed(chunk_.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            if (stopWaiting && stopWaiting()) {
                // ended_ stays false and the assembler keeps its partial line, so a later call
                // carries on from here.
                return true;
            }
            continue;
        }
        // Set before the error return too: later calls then give an empty *line and true, so a
        // read error is reported once.
        ended_ = true;
        if (count < 0) {
            return fail(err, std::generic_category().message(errno));
        }
        *line = assembler_.finish();
        return true;
    }
}

bool openLines(const std::filesystem::path& path, std::unique_ptr<LineReader>* reader,
               std::string* err) {
    // The open calls take a string that ends at its first NUL, so such a name would open the file
    // its first part names.
    if (path.native().find(std::filesystem::path::value_type{}) !=
        std::filesystem::path::string_type::npos) {
        return fail(err, "a file name cannot hold a NUL byte");
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return fail(err, "it is a folder, not a file of lines");
    }
#if defined(_WIN32)
    const int descriptor = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (descriptor < 0) {
        return fail(err, std::generic_category().message(errno));
    }
    *reader = std::make_unique<LineReader>(descriptor, true);
    return true;
}

std::optional<std::string> notARegularFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(path, error).type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        // The status could not be read; the caller's own attempt to open the file then gives the
        // reason.
        case fs::file_type::none:
            return std::nullopt;
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

bool openRegularFile(const std::filesystem::path& path, int* descriptor, std::string* err) {
    *descriptor = -1;
    if (const auto kind = notARegularFile(path)) {
        return fail(err, "it is " + *kind + ", not a regular file");
    }
#if defined(_WIN32)
    const int opened = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    // Not waiting for a writer should the file have become a FIFO meanwhile.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
    if (opened < 0) {
        if (errno == ENOENT) {
            return true;
        }
        return fail(err, std::generic_category().message(errno));
    }
#if !defined(_WIN32)
    struct stat status {};
    // Asked of the open descriptor, because the name may have come to stand for another file since
    // the check above.
    if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        closeDescriptor(opened);
        return fail(err, "it is not a regular file");
    }
    // Nonblocking mode was only for the open; the caller gets a descriptor in the usual blocking
    // mode.
    fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
#endif
    *descriptor = opened;
    return true;
}

bool openRegularLines(const std::filesystem::path& path, std::unique_ptr<LineReader>* reader,
                      std::string* err) {
    int descriptor = -1;
    if (!openRegularFile(path, &descriptor, err)) {
        return false;
    }
    if (descriptor >= 0) {
        *reader = std::make_unique<LineReader>(descriptor, true);
    }
    return true;
}

std::unique_ptr<LineReader> standardInputLines() {
#if defined(_WIN32)
    _setmode(0, _O_BINARY);
#endif
    // Not owned, so descriptor 0 stays open when the reader is destroyed.
    return std::make_unique<LineReader>(0, false);
}

}  // namespace host_program
