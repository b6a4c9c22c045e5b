/*
 * Reopens closed standard descriptors on the null device and records them in closedAtStart, which
 * the two queries read; on Windows nothing is recorded, so both answer as if the streams had been
 * open.
 */
#include "terminal/standard_streams.h"

#include <cerrno>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host_program {
namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void holdStandardDescriptors() {
#if !defined(_WIN32)
    // The order must go upwards: with 0 and 2 closed, 0 is filled first, and only then does the
    // next open get 2.
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            closedAtStart[descriptor] = true;
            // The lowest free number, which is this one: the ones below are open.
            open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        }
    }
#endif
}

int standardStreamClosedError(std::FILE* stream) {
    const bool closed =
        (stream == stdout && closedAtStart[1]) || (stream == stderr && closedAtStart[2]);
    return closed ? EBADF : 0;
}

bool standardInputClosed() {
    return closedAtStart[0];
}

}  // namespace host_program
