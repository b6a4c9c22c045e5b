#include "simulation/tape_source.h"

#include <filesystem>

#include "console/interrupts.h"

namespace host_program {
namespace {

std::unique_ptr<TapeSource> openedSource(const std::string& file, ConsoleOutput& output,
                                         std::string* err) {
    std::unique_ptr<LineReader> reader;
    if (!openLines(file, &reader, err)) {
        if (std::filesystem::is_directory(file)) {
            *err = "it is a folder, not a tape";
        } else if (workShouldStop()) {
            // Opening a FIFO waits for a writer.
            *err = stopCause() + " stopped the wait for something to write to it";
        }
        *err = "cannot play the tape " + file + ": " + *err;
        return nullptr;
    }
    return std::make_unique<TapeSource>(file, output, std::move(reader));
}

}  // namespace

std::unique_ptr<TapeSource> TapeSource::open(const std::string& file, ConsoleOutput& output,
                                             std::string* err, std::size_t mostRunsHeld) {
    if (file.empty()) {
        *err = "cannot play a tape: its file name is an empty word";
        return nullptr;
    }
    std::optional<std::uint64_t> length;
    // A regular file is read through first: all of it sound, or nothing plays.
    if (!notARegularFile(file)) {
        auto whole = openedSource(file, output, err);
        if (!whole) {
            return nullptr;
        }
        // A tape of many millions of lines takes a while to read through:
        // Ctrl-C stops that at the next line.
        whole->readingThrough_ = true;
        bool held = true;
        while (whole->hasNext()) {
            held = held && whole->hold(whole->run_, mostRunsHeld);
            whole->run_.count = 0;
        }
        if (whole->failed()) {
            return nullptr;
        }
        if (held) {
            whole->playFromMemory();
            return whole;
        }
        length = whole->reader_.frames();
    }
    auto source = openedSource(file, output, err);
    if (!source) {
        return nullptr;
    }
    source->length_ = length;
    // The header comes before the first frame.
    source->readRun();
    if (source->failed()) {
        return nullptr;
    }
    return source;
}

bool TapeSource::hasNext() {
    if (run_.count > 0) {
        return true;
    }
    if (!playsFromMemory_) {
        return readRun();
    }
    if (nextHeldRun_ == heldRuns_.size()) {
        return false;
    }
    run_ = heldRuns_[nextHeldRun_++];
    return true;
}

bool TapeSource::hold(const tape::TapeRun& run, std::size_t mostRunsHeld) {
    if (heldRuns_.size() >= mostRunsHeld) {
        heldRuns_ = {};
        return false;
    }
    heldRuns_.push_back(run);
    return true;
}

void TapeSource::playFromMemory() {
    lines_.reset();
    length_ = reader_.frames();
    playsFromMemory_ = true;
    readingThrough_ = false;
}

tape::Frame TapeSource::next() {
    --run_.count;
    ++position_;
    return run_.frame;
}

bool TapeSource::readRun() {
    while (!ended_) {
        if (readingThrough_ && workShouldStop()) {
            stop(lineNumber_ + 1, stopCause() + " stopped the reading of the tape");
            return false;
        }
        // While it plays, only a read that waits (a pipe) looks at Ctrl-C:
        // a tape playing beside the console is no work that Ctrl-C stops,
        // and a file that was read through ends where it ends.
        std::optional<InputLine> line;
        std::string err;
        if (!lines_->next(&line, &err, [] { return workShouldStop(); })) {
            ended_ = true;
            stop(lineNumber_ + 1, "cannot read on: " + err);
            return false;
        }
        if (!line) {
            ended_ = true;
            if (!length_ && workShouldStop()) {
                stop(lineNumber_ + 1, stopCause() + " stopped the reading of the tape");
            } else if (const std::string missing = reader_.finish(); !missing.empty()) {
                stop(lineNumber_ + 1, missing);
            }
            return false;
        }
        ++lineNumber_;
        if (line->tooLong) {
            stop(lineNumber_, lineTooLongText());
            return false;
        }
        const tape::TapeLine read = reader_.read(line->text, !line->end.empty());
        if (read.kind == tape::TapeLine::Kind::Damaged) {
            stop(lineNumber_, read.error);
            return false;
        }
        if (read.kind == tape::TapeLine::Kind::Frames) {
            run_ = read.run;
            return true;
        }
    }
    return false;
}

void TapeSource::stop(std::size_t line, const std::string& what) {
    ended_ = true;
    failed_ = true;
    const auto place = output_.at(name_, line);
    output_.error(what);
}

}  // namespace host_program
