#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace swhost {

// Where a chain of symbolic links ends (path itself when it is none); the
// end need not exist. Gives up after 40 links, as the system does.
std::filesystem::path followLinks(const std::filesystem::path& path);

// Replaces the file at path with bytes in one step: a new file is written and
// flushed beside it, in the same folder, then renamed over it, so a crash
// leaves either the old file or the new one, never half of one. The new file
// keeps the mode of the one it replaces. Returns "" on success, else what
// failed and why; the old file is then untouched.
std::string replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace swhost
