#pragma once

#include <chrono>

namespace host_program {

// Waits for standard input until the deadline; a signal ends the wait early.
// True when input is ready; closed is set when the input is gone for good.
bool waitForStandardInput(std::chrono::steady_clock::time_point deadline, bool& closed);

// True when more input is ready now.
bool moreInputReady();

}  // namespace host_program
