#pragma once

#include <stdexcept>

namespace host_program {

// Thrown by a console command to refuse its arguments or report a failure;
// the console turns it into one error line.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace host_program
