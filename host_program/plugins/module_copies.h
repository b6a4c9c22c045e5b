#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace host_program {

// One private copy of a module file: the loader opens path(). It goes when
// this object does, which must be after the library loaded from it is closed.
class ModuleCopy {
public:
    ModuleCopy(std::filesystem::path path, int descriptor)
        : path_(std::move(path)), descriptor_(descriptor) {}
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;
    ~ModuleCopy();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int descriptor_;  // the memory file that holds the copy, or -1
};

// Private copies of module files. The host loads a copy, never the file the
// player named, so that file can be rebuilt or overwritten while its plug-in
// is loaded (a library mapped from a file that is overwritten in place takes
// the process down), and a reload picks up the new build.
//
// On Linux a copy is an anonymous memory file, sealed against change: it has
// no name in any folder, so nothing is left behind however the host ends,
// SIGKILL included. Windows loads libraries from named files only: there the
// copies live in a folder of the host's own in the system's temporary folder
// (stickweaver-host-PID-N), which goes when this object does.
class ModuleCopies {
public:
    ModuleCopies() = default;
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;
    ~ModuleCopies();

    // Makes a fresh copy of file, in *copy; false, *err saying why, when it
    // cannot.
    bool copy(const std::filesystem::path& file, std::unique_ptr<ModuleCopy>* copy,
              std::string* err);

#if defined(_WIN32)
private:
    std::filesystem::path folder_;  // made at the first copy
    std::uint64_t copies_ = 0;      // each copy has a numbered folder in it
#endif
};

}  // namespace host_program
