/*
 * Copies module files into a temporary folder that is made at the first copy and deleted with the
 * object. Each copy gets a numbered subfolder, so two files of the same name do not collide, and
 * remove deletes one such subfolder.
 */
#include "plugins/module_copies.h"

#include "console/failure.h"

#include <cstdlib>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace host_program {

ModuleCopies::~ModuleCopies() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool ModuleCopies::makeFolder(std::string* err) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        return fail(err, "no temporary folder: " + error.message());
    }
#if defined(_WIN32)
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            temporary /
            ("stickweaver-host-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        // create_directory returns false without an error when the folder already exists; then the
        // next number is tried, so a folder left by an earlier process with the same id is not
        // reused.
        if (std::filesystem::create_directory(candidate, error)) {
            folder_ = candidate;
            return true;
        }
        if (error) {
            return fail(err,
                        "cannot make a folder in " + temporary.string() + ": " + error.message());
        }
    }
    return fail(err, "cannot make a folder in " + temporary.string());
#else
    // mkdtemp makes it readable and writable by this user alone.
    std::string pattern = (temporary / "stickweaver-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        return fail(err, "cannot make a folder in " + temporary.string() + ": " +
                             std::generic_category().message(errno));
    }
    folder_ = pattern;
    return true;
#endif
}

bool ModuleCopies::copy(const std::filesystem::path& file, std::filesystem::path* copy,
                        std::string* err) {
    std::string why;
    if (folder_.empty() && !makeFolder(&why)) {
        return fail(err, "cannot copy it for loading: " + why);
    }
    // A folder per copy keeps the file's own name, which loaders and their
    // messages use.
    const std::filesystem::path folder = folder_ / std::to_string(++copies_);
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!error) {
        std::filesystem::copy_file(file, folder / file.filename(), error);
    }
    if (error) {
        // Saved now because the clean-up below reuses error and would overwrite the cause.
        why = error.message();
        std::filesystem::remove_all(folder, error);
        return fail(err, "cannot copy it for loading: " + why);
    }
    *copy = folder / file.filename();
    return true;
}

// Deletes the whole parent folder, so the path must be one that copy produced; another path would
// lose its neighbours too.
void ModuleCopies::remove(const std::filesystem::path& copy) {
    std::error_code ignored;
    std::filesystem::remove_all(copy.parent_path(), ignored);
}

}  // namespace host_program
