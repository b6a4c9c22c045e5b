#pragma once

#include <filesystem>

namespace host_program {

// Where bare module names are looked up when --module-dir names no folder:
// the installed module folder, found from this program's own folder so an
// installed tree works wherever it is moved; in a build tree, where the
// modules sit beside the program, the program's folder.
std::filesystem::path defaultModuleFolder();

}  // namespace host_program
