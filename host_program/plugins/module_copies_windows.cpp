#include <process.h>

#include <string>
#include <system_error>

#include "plugins/module_copies.h"

namespace host_program {

ModuleCopy::~ModuleCopy() {
    // Each copy has a folder of its own (see ModuleCopies::copy).
    std::error_code ignored;
    std::filesystem::remove_all(path_.parent_path(), ignored);
}

ModuleCopies::~ModuleCopies() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

namespace {

// The host's own folder in the system's temporary folder; an error text, or empty.
std::string makeFolder(std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        return "no temporary folder: " + error.message();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            temporary /
            ("stickweaver-host-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) {
            folder = candidate;
            return {};
        }
        if (error) {
            return "cannot make a folder in " + temporary.string() + ": " + error.message();
        }
    }
    return "cannot make a folder in " + temporary.string();
}

}  // namespace

ModuleCopies::Made ModuleCopies::copy(const std::filesystem::path& file) {
    Made made;
    if (folder_.empty()) {
        made.error = makeFolder(folder_);
        if (!made.error.empty()) {
            made.error = "cannot copy it for loading: " + made.error;
            return made;
        }
    }
    // A folder per copy keeps the file's own name, which the loader and its
    // messages use.
    const std::filesystem::path folder = folder_ / std::to_string(++copies_);
    const std::filesystem::path path = folder / file.filename();
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!error) {
        std::filesystem::copy_file(file, path, error);
    }
    if (error) {
        made.error = "cannot copy it for loading: " + error.message();
        std::filesystem::remove_all(folder, error);
        return made;
    }
    made.copy = std::make_unique<ModuleCopy>(path, -1);
    return made;
}

}  // namespace host_program
