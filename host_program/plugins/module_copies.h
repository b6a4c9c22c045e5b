#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace host_program {

// Private copies of module files. The host loads a copy, never the file the
// player named, so that file can be rebuilt or overwritten while its plug-in
// is loaded (a library mapped from a file that is overwritten in place takes
// the process down), and a reload picks up the new build. The copies live in
// a folder of the host's own in the system's temporary folder (readable by
// this user alone), which goes when this object does.
class ModuleCopies {
public:
    ModuleCopies() = default;
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;
    ~ModuleCopies();

    // Makes a fresh copy of file under its own name, at *copy; false, *err
    // saying why, when it cannot.
    bool copy(const std::filesystem::path& file, std::filesystem::path* copy, std::string* err);
    // Deletes a copy once its library is closed.
    void remove(const std::filesystem::path& copy);

private:
    bool makeFolder(std::string* err);

    std::filesystem::path folder_;
    std::uint64_t copies_ = 0;
};

}  // namespace host_program
