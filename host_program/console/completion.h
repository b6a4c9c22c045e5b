#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host_program {

// What Tab does: text to insert at the cursor, or, when several names fit
// and nothing more can be inserted, the names to show.
struct Completion {
    std::string insert;
    std::vector<std::string> choices;
};

// Where the names come from.
struct CompletionSources {
    std::vector<std::string> commandsAndVariables;
    // The module folder, whose plug-in modules "load" offers by bare name.
    std::filesystem::path moduleFolder;
    // The ending of module files on this platform: load offers no other file.
    std::string moduleExtension;
};

// Completes the word before the cursor: the first word of a command (after
// the start or a ';') from the commands and variables; the word after "exec"
// from file names, and the tape after "pad play SLOT" and "pad record SLOT"
// from file names; after "load" only what load takes: the module folder's
// plug-in modules by bare name, or along a path the plug-in modules there
// (see moduleFileKind), with folders to get there. A unique name is
// completed with a blank after it (a folder with its '/'); several get their
// common beginning, or are listed.
Completion completeWord(std::string_view beforeCursor, const CompletionSources& sources);

// The choices as a terminal lists them on one line, two blanks apart: file
// names are anyone's bytes, so they are escaped (see visibleText).
std::string listedChoices(const std::vector<std::string>& choices);

// The entries of a folder whose names start as typed, as the player would go
// on typing them: "dir/na" gives "dir/name", folders end in '/'.
std::vector<std::string> fileNamesStartingWith(std::string_view typed);

}  // namespace host_program
