#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tape/tape_writer.h"

namespace host_program {

// Records what the plug-in would read from one slot, one frame a call, into
// a new tape file. Every frame goes to the file as it is taken, so a crash
// loses at most the frame being written, and the file is a whole tape after
// every frame.
class TapeRecorder {
public:
    struct Started {
        std::unique_ptr<TapeRecorder> recorder;
        std::string error;  // why there is none
    };
    // Creates file and writes the tape's header. An existing file is never
    // touched unless overwrite says so, and then only a regular file.
    static Started start(const std::string& file, int slot, double framesPerSecond, bool overwrite);

    TapeRecorder(const TapeRecorder&) = delete;
    TapeRecorder& operator=(const TapeRecorder&) = delete;
    ~TapeRecorder();

    // Reads the slot as the plug-in reads it and adds that frame. False when
    // it could not be written (error() says why); the file is then cut back
    // to the frames before, a whole tape still.
    bool recordFrame();

    // The file as messages name it.
    const std::string& name() const { return name_; }
    int slot() const { return slot_; }
    // Frames in the file.
    std::uint64_t frames() const { return frames_; }
    const std::string& error() const { return error_; }

private:
    TapeRecorder(std::string name, int descriptor, int slot, double framesPerSecond);
    bool write(const tape::TapeWriter::Write& write);

    std::string name_;
    int descriptor_;
    int slot_;
    tape::TapeWriter writer_;
    std::uint64_t frames_ = 0;
    // Where the file ends, and its last line, as last written whole.
    std::uint64_t end_ = 0;
    std::string lastLine_;
    std::string error_;
};

}  // namespace host_program
