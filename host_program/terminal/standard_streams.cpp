#include "terminal/standard_streams.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#endif

namespace host_program {
namespace {

bool inputClosed = false;

}  // namespace

void keepStandardStreamsOpen() {
#if !defined(_WIN32)
    // In order: open() takes the lowest free number, the one missing.
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            inputClosed = inputClosed || descriptor == STDIN_FILENO;
            ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
#endif
}

bool standardInputWasClosed() {
    return inputClosed;
}

}  // namespace host_program
