#pragma once

#include <filesystem>

namespace host_program {

// What a file is to the host's loader, read from its bytes: no code of it
// runs, so Tab can ask about every file it offers, and load can refuse a
// library that is no plug-in module before the library's own start-up code
// runs. Both formats are read on every platform: ELF (Linux) and PE
// (Windows).
enum class ModuleFileKind {
    // Not a library this reader knows (or not readable): the platform's
    // loader has the last word.
    Unknown,
    // A library whose exported symbols hold no 'exports' record.
    NotAPluginModule,
    // A library that exports an 'exports' record.
    PluginModule,
};

ModuleFileKind moduleFileKind(const std::filesystem::path& file);

}  // namespace host_program
