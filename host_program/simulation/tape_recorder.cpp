/*
 * Samples one controller slot and writes each frame to a descriptor that the recorder owns and
 * closes. start() opens the file and writes the header; after that recordFrame() reads the slot,
 * writer_ turns the frame into text with an offset, and write() puts it there. end_ and lastLine_
 * describe the file after the last good write, and a failed write is undone from them.
 */
#include "simulation/tape_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "controller/xinput.h"
#include "terminal/descriptor_io.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace host_program {
namespace {

std::string lastError() {
    return std::generic_category().message(errno);
}

// A new file, or with overwrite an existing regular file emptied; -1 with
// error set when neither.
int openForRecording(const std::filesystem::path& path, bool overwrite, std::string& error) {
    // The open calls take a C string, which ends at the first NUL, so the file would be made under
    // a shortened name.
    if (path.native().find(std::filesystem::path::value_type{}) !=
        std::filesystem::path::string_type::npos) {
        error = "a file name cannot hold a NUL byte";
        return -1;
    }
#if defined(_WIN32)
    constexpr int kCreate = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
    int descriptor = _wopen(path.c_str(), kCreate, _S_IREAD | _S_IWRITE);
#else
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int descriptor = ::open(path.c_str(), kCreate, 0666);
#endif
    // The exclusive create fails with EEXIST when the name is taken. A new file or any other error
    // is final here; only a taken name goes on to the overwrite rules.
    if (descriptor >= 0 || errno != EEXIST) {
        if (descriptor < 0) {
            error = lastError();
        }
        return descriptor;
    }
    if (!overwrite) {
        error = "it exists already; say 'overwrite' after the file name to record over it";
        return -1;
    }
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "it exists and is not a regular file, so it is not recorded over";
        return -1;
    }
#if defined(_WIN32)
    descriptor = _wopen(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
#else
    // Not waiting for a reader should the file have become a FIFO meanwhile.
    descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    // The type is checked again on the descriptor, since the path may have come to name something
    // else after the check above. Emptying waits for this check, which is why the open does not
    // ask for O_TRUNC.
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        closeDescriptor(descriptor);
        error = "it is not a regular file, so it is not recorded over";
        return -1;
    }
    if (descriptor >= 0 && ::ftruncate(descriptor, 0) != 0) {
        error = lastError();
        closeDescriptor(descriptor);
        return -1;
    }
#endif
    if (descriptor < 0) {
        error = lastError();
    }
    return descriptor;
}

// Any failed read becomes a frame without a controller, so an unplugged pad does not end the
// recording. Buttons are not part of a frame.
tape::Frame readSlot(int slot) {
    XINPUT_STATE state{};
    if (XInputGetState(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    return tape::PadReading{pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX,
                            pad.sThumbLY,     pad.sThumbRX,      pad.sThumbRY};
}

}  // namespace

TapeRecorder::Started TapeRecorder::start(const std::string& file, int slot, double framesPerSecond,
                                          bool overwrite) {
    Started started;
    if (file.empty()) {
        started.error = "cannot record a tape: its file name is an empty word";
        return started;
    }
    const int descriptor = openForRecording(file, overwrite, started.error);
    if (descriptor < 0) {
        started.error = "cannot record to " + file + ": " + started.error;
        return started;
    }
    // The constructor is private, so make_unique cannot reach it. From here an early return closes
    // the descriptor through the destructor.
    std::unique_ptr<TapeRecorder> recorder(
        new TapeRecorder(file, descriptor, slot, framesPerSecond));
    if (!recorder->write(recorder->writer_.start())) {
        started.error = recorder->error();
        return started;
    }
    started.recorder = std::move(recorder);
    return started;
}

TapeRecorder::TapeRecorder(std::string name, int descriptor, int slot, double framesPerSecond)
    : name_(std::move(name)),
      descriptor_(descriptor),
      slot_(slot),
      writer_(tape::TapeHeader{slot, tape::rateThousandthsOf(framesPerSecond)}) {}

TapeRecorder::~TapeRecorder() {
    closeDescriptor(descriptor_);
}

bool TapeRecorder::recordFrame() {
    if (!write(writer_.add(readSlot(slot_)))) {
        return false;
    }
    // Counted only after the write, so frames() never includes a frame that failed.
    ++frames_;
    return true;
}

bool TapeRecorder::write(const tape::TapeWriter::Write& write) {
    // An offset before the end means the last line is replaced. With end_ at 120, a write at 100
    // rewrites the line that began there, and 21 bytes of text move end_ to 121; a write at 120
    // appends.
    const bool rewritesRun = write.offset < end_;
    if (writeAllAt(descriptor_, write.offset, write.text)) {
        end_ = write.offset + write.text.size();
        lastLine_ = write.text;
        return true;
    }
    // Put together first, because the repair calls below can change errno.
    error_ = "cannot write the tape " + name_ + ": " + lastError();
    // What the failed write left half done goes, so the tape stays whole: a
    // run line written again in place gets back its old count, which fits
    // where it stood.
    if (rewritesRun) {
        (void)writeAllAt(descriptor_, write.offset, lastLine_);
    }
    (void)cutFileTo(descriptor_, end_);
    return false;
}

}  // namespace host_program
