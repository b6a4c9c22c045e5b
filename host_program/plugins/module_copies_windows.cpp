/*
 * Places a private copy of a library file in the system's temporary folder and cleans it up again.
 * The first copy also makes the host's folder, which later copies share, and each copy then gets a
 * numbered folder inside it. Destroying a ModuleCopy removes its numbered folder, and destroying
 * the ModuleCopies removes the whole host folder with whatever is left in it.
 */
#include <process.h>

#include <string>
#include <system_error>

#include "plugins/module_copies.h"

#include "console/failure.h"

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

// Makes the host's own folder in the system's temporary folder, at *folder.
bool makeFolder(std::filesystem::path* folder, std::string* err) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        return fail(err, "no temporary folder: " + error.message());
    }
    // create_directory gives false without an error when the folder already exists, so a leftover
    // with the same process id just moves on to the next number. A real error ends the search at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            temporary /
            ("stickweaver-host-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) {
            *folder = candidate;
            return true;
        }
        if (error) {
            return fail(err,
                        "cannot make a folder in " + temporary.string() + ": " + error.message());
        }
    }
    return fail(err, "cannot make a folder in " + temporary.string());
}

}  // namespace

bool ModuleCopies::copy(const std::filesystem::path& file, std::unique_ptr<ModuleCopy>* copy,
                        std::string* err) {
    std::string why;
    // A failed makeFolder leaves folder_ empty, so the next copy tries again.
    if (folder_.empty() && !makeFolder(&folder_, &why)) {
        return fail(err, "cannot copy it for loading: " + why);
    }
    // A folder per copy keeps the file's own name, which the loader and its
    // messages use.
    const std::filesystem::path folder = folder_ / std::to_string(++copies_);
    // If the counter has just reached 3, x/aim.dll is copied to folder_/3/aim.dll.
    const std::filesystem::path path = folder / file.filename();
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!error) {
        std::filesystem::copy_file(file, path, error);
    }
    if (error) {
        // The text is taken first, because remove_all reuses error and would overwrite it.
        why = error.message();
        std::filesystem::remove_all(folder, error);
        return fail(err, "cannot copy it for loading: " + why);
    }
    *copy = std::make_unique<ModuleCopy>(path, -1);
    return true;
}

}  // namespace host_program
