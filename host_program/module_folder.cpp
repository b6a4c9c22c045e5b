/*
 * Joins the program's folder and the relative installed path set at build time; a missing or
 * unreadable result, like an empty setting, falls back to the program's folder.
 */
#include "module_folder.h"

#include <system_error>

#include "plugins/module_loader.h"

namespace host_program {

std::filesystem::path defaultModuleFolder() {
    const std::filesystem::path programs = programFolder();
    const std::filesystem::path installed = STICKWEAVER_MODULEDIR_FROM_BINDIR;
    if (installed.empty()) {
        return programs;
    }
    std::error_code error;
    const std::filesystem::path modules = (programs / installed).lexically_normal();
    return std::filesystem::is_directory(modules, error) ? modules : programs;
}

}  // namespace host_program
