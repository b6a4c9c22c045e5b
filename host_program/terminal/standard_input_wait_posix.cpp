/*
 * Polls standard input alone, either until a deadline or for an instant answer, without reading
 * from it.
 */
#include "terminal/standard_input_wait.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace host_program {

bool waitForStandardInput(std::chrono::steady_clock::time_point deadline, bool& closed) {
    // A deadline already past becomes zero, which makes ppoll look once and return; it would
    // refuse a negative timeout.
    const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{};
    // With 1.25 s left, 1,250,000,000 ns split into tv_sec 1 and tv_nsec 250,000,000.
    timeout.tv_sec = static_cast<std::time_t>(nanoseconds / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, &timeout, nullptr);
    if (ready <= 0) {
        return false;
    }
    // A hang-up with data still waiting reports POLLIN as well, so the last bytes can be read
    // before closed is set.
    if ((input.revents & POLLIN) == 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        closed = true;
        return false;
    }
    return (input.revents & POLLIN) != 0;
}

bool moreInputReady() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

}  // namespace host_program
