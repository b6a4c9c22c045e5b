// Copies on Linux are anonymous memory files (memfd_create), loaded through
// their /proc/self/fd/N names.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "plugins/module_copies.h"

#include "console/failure.h"

namespace host_program {
namespace {

std::string systemError(int error) {
    return std::generic_category().message(error);
}

// Copies all of source into the memory file; an error text, or empty.
std::string copyBytes(int source, int target) {
    struct stat status {};
    if (fstat(source, &status) != 0) {
        return systemError(errno);
    }
    auto left = static_cast<std::size_t>(status.st_size);
    while (left > 0) {
        const ssize_t sent = sendfile(target, source, nullptr, left);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0) {
            return systemError(errno);
        }
        if (sent == 0) {
            break;  // cut short while it was read: the loader says what it makes of it
        }
        left -= static_cast<std::size_t>(sent);
    }
    return {};
}

// Whether a library the loader still holds goes by the name path.
bool nameTaken(const std::string& path) {
    void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (loaded == nullptr) {
        return false;
    }
    dlclose(loaded);
    return true;
}

std::string nameOf(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// The loader knows a library by the name it was opened with, and one that
// cannot be unloaded (a C++ library with GNU unique symbols, say) keeps its
// /proc/self/fd/N name after it is closed: a copy opened under that name
// would be taken for it. So a copy moves to a number that no library holds;
// -1 with errno set when there is none.
int withFreeName(int descriptor) {
    while (descriptor >= 0 && nameTaken(nameOf(descriptor))) {
        const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, descriptor + 1);
        const int error = errno;
        close(descriptor);
        errno = error;
        descriptor = moved;
    }
    return descriptor;
}

}  // namespace

ModuleCopy::~ModuleCopy() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

ModuleCopies::~ModuleCopies() = default;

bool ModuleCopies::copy(const std::filesystem::path& file, std::unique_ptr<ModuleCopy>* copy,
                        std::string* err) {
    const auto refuse = [err](const std::string& why) {
        return fail(err, "cannot copy it for loading: " + why);
    };
    const int source = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return refuse(systemError(errno));
    }
    // The file's own name, which shows in /proc/PID/maps as /memfd:NAME.
    const int memory =
        withFreeName(memfd_create(file.filename().c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (memory < 0) {
        const int error = errno;
        close(source);
        return refuse("no memory file: " + systemError(error));
    }
    std::string error = copyBytes(source, memory);
    close(source);
    // Sealed, the bytes a library was mapped from can never change under it,
    // and a reload that opens the copy twice gets the same library twice.
    if (error.empty() &&
        fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        error = "cannot seal the memory file: " + systemError(errno);
    }
    if (!error.empty()) {
        close(memory);
        return refuse(error);
    }
    *copy = std::make_unique<ModuleCopy>(nameOf(memory), memory);
    return true;
}

}  // namespace host_program
