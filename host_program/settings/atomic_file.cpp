/*
 * Swaps a file's contents by building the replacement completely under another name, then renaming
 * it. Links are resolved first, since a rename onto a link would replace the link itself. The
 * replacement gets its mode, its bytes and a flush before it is closed and renamed, and a failure
 * in writing or renaming removes it again.
 */
#include "settings/atomic_file.h"

#include "console/failure.h"
#include "terminal/descriptor_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace host_program {
namespace {

constexpr int kMaxLinks = 40;

std::string systemReason() {
    return std::generic_category().message(errno);
}

// A file of our own beside the target, opened for writing.
struct FreshFile {
    int descriptor = -1;
    std::filesystem::path path;
};

#if defined(_WIN32)
FreshFile makeFreshFile(const std::filesystem::path& target) {
    FreshFile fresh;
    // _O_EXCL refuses a name that exists, so a leftover file is passed over, not overwritten:
    // after ".new-812-0" comes ".new-812-1". An error other than EEXIST would not be cured by
    // another name and ends the loop.
    for (int attempt = 0; attempt < 100 && fresh.descriptor < 0; ++attempt) {
        fresh.path = target;
        fresh.path += ".new-" + std::to_string(_getpid()) + "-" + std::to_string(attempt);
        fresh.descriptor = _wopen(fresh.path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                                  _S_IREAD | _S_IWRITE);
        if (fresh.descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    return fresh;
}

void keepMode(int, const std::filesystem::path&) {}
#else
FreshFile makeFreshFile(const std::filesystem::path& target) {
    FreshFile fresh;
    std::string pattern = target.string() + ".new-XXXXXX";
    // mkstemp writes the chosen name into pattern, so path is set only afterwards. It creates the
    // file for its owner alone, which is why keepMode must follow.
    fresh.descriptor = mkstemp(pattern.data());
    fresh.path = pattern;
    return fresh;
}

// The replaced file's mode; a file made anew gets what any program's new
// file gets under the user's umask.
void keepMode(int descriptor, const std::filesystem::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        // The mask drops the file type bits: 0100644 becomes 0644.
        fchmod(descriptor, old.st_mode & 07777);
        return;
    }
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}
#endif

// Where a chain of symbolic links ends (path itself when it is none); the end
// need not exist. Gives up after 40 links, as the system does.
std::filesystem::path followLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    // The bound ends a circle of links, such as a to b to a.
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            return current;
        }
        // A relative target counts from the link's own folder: /a/x pointing to ../b/y gives
        // /a/../b/y.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& named, std::string_view bytes,
                           std::string* err) {
    const std::filesystem::path path = followLinks(named);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return fail(err, "cannot make the folder " + folder.string() + ": " + error.message());
    }
    FreshFile fresh = makeFreshFile(path);
    if (fresh.descriptor < 0) {
        return fail(err, "cannot make a new file in " + folder.string() + ": " + systemReason());
    }
    keepMode(fresh.descriptor, path);
    const bool written = writeAllTo(fresh.descriptor, bytes) && flushToDisk(fresh.descriptor);
    // Taken before the close and the removal, which may change errno.
    const std::string writeReason = written ? "" : systemReason();
    closeDescriptor(fresh.descriptor);
    if (!written) {
        std::filesystem::remove(fresh.path, error);
        return fail(err, "cannot write " + fresh.path.string() + ": " + writeReason);
    }
    std::filesystem::rename(fresh.path, path, error);
    if (error) {
        // Copied first because remove reuses error.
        const std::string reason = error.message();
        std::filesystem::remove(fresh.path, error);
        return fail(err, "cannot put the new file in place of " + path.string() + ": " + reason);
    }
    return true;
}

}  // namespace host_program
