#pragma once

#include <filesystem>
#include <optional>

#include "console/console.h"
#include "settings/config_file.h"

namespace host_program {

// The settings file through one run, when the run has one: read at start,
// its waiting lines run as plug-ins load, saved at quit or at the end of the
// run; and the commands that save it: quit, exit and saveconfig.
class SettingsKeeper {
public:
    // file has passed usableSettingsFile. With confirmUnsavedQuit (the interactive console), quit
    // saves the settings first and, when they were not written where they belong, the console stays
    // open until quit is asked again.
    SettingsKeeper(Console& console, const std::optional<std::filesystem::path>& file,
                   bool confirmUnsavedQuit);

    void registerCommands();

    // Runs the settings file's lines; false when one failed or the file
    // cannot be read (each said why).
    bool read();
    // A plug-in was loaded: runs the lines that waited for it; false when
    // one failed (and said why).
    bool applyWaiting();
    // Start-up is over: says which lines still wait for a plug-in.
    void reportWaiting();

    // quit, exit and Ctrl-D (see the constructor). Returns false when the
    // save reported an error.
    bool requestQuit();
    bool quitRequested() const { return quit_; }

    // The run ends: saves the settings unless quit did. Returns false when
    // they could not be written (and said why).
    bool saveAtEnd();

private:
    bool saveNow(std::string* err);

    Console& console_;
    std::optional<ConfigFile> config_;
    bool confirmUnsavedQuit_ = false;
    bool reading_ = false;
    bool quit_ = false;
    bool quitAskedOnce_ = false;
    bool savedAtQuit_ = false;
};

}  // namespace host_program
