/*
 * Turns down a path that is missing or no regular file; a failed query reads as false and is
 * refused too.
 */
#include "plugins/module_loader.h"

namespace host_program {

std::optional<std::string> refusalBeforeOpening(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return "no such file";
    }
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return "not a regular file";
    }
    return std::nullopt;
}

}  // namespace host_program
