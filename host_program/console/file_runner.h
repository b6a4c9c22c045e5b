#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace host_program {

// exec: runs the console lines of a file, to its end or until the host is
// asked to leave (leaving says when). exec inside exec is fine; a file that
// runs itself is stopped at a depth.
class FileRunner {
public:
    FileRunner(Console& console, std::function<bool()> leaving)
        : console_(console), leaving_(std::move(leaving)) {}

    void registerCommand();

    // Runs the lines of file. False when a line failed, or a Ctrl-C or an
    // over-long line stopped it: *err names the line (the line itself has
    // said what went wrong).
    bool exec(const std::string& file, std::string* err);

private:
    Console& console_;
    std::function<bool()> leaving_;
    int depth_ = 0;
};

}  // namespace host_program
