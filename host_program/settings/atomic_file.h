#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host_program {

// Replaces the file at path with bytes in one step: a new file is written and
// flushed beside it, in the same folder, then renamed over it, so a crash
// leaves either the old file or the new one, never half of one. A symbolic
// link is followed: its target is replaced, in the target's folder, and the
// link stays. The new file keeps the mode of the one it replaces. Returns
// false, *err saying what failed and why, when it could not; the old file is
// then untouched.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* err);

}  // namespace host_program
