/*
 * Gives POSIX and Windows one set of descriptor operations, with the platform's call picked at
 * compile time. A write at an offset seeks first and then goes through the same loop as a plain
 * write, so both carry on after a partial write. Failures are only returned, never printed.
 */
#include "terminal/descriptor_io.h"

#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace host_program {

long readFrom(int descriptor, char* buffer, std::size_t size) {
#if defined(_WIN32)
    return _read(descriptor, buffer, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(descriptor, buffer, size));
#endif
}

bool writeAllTo(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
#if defined(_WIN32)
        const long written = _write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
        const long written = static_cast<long>(::write(descriptor, bytes.data(), bytes.size()));
#endif
        // A signal came before any byte was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // A write may take only part: after 4 of 10 bytes, the loop goes on with the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Moves the descriptor's own file position, so a later plain write continues after these bytes.
bool writeAllAt(int descriptor, std::uint64_t offset, std::string_view bytes) {
#if defined(_WIN32)
    const bool placed = _lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) >= 0;
#else
    const bool placed = ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0;
#endif
    return placed && writeAllTo(descriptor, bytes);
}

bool cutFileTo(int descriptor, std::uint64_t size) {
#if defined(_WIN32)
    return _chsize_s(descriptor, static_cast<__int64>(size)) == 0;
#else
    return ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
#endif
}

bool flushToDisk(int descriptor) {
#if defined(_WIN32)
    return _commit(descriptor) == 0;
#else
    return fsync(descriptor) == 0;
#endif
}

void closeDescriptor(int descriptor) {
#if defined(_WIN32)
    _close(descriptor);
#else
    ::close(descriptor);
#endif
}

}  // namespace host_program
