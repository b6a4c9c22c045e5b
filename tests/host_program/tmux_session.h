#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host_run.h"

// A tmux server of the test's own, whose panes are real terminals for the
// host program's interactive console.
class Tmux {
public:
    Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    ~Tmux();

    HostRun run(std::vector<std::string> args) const;
    // Starts command (run by the shell) in a detached session of that size;
    // the shell then writes "[exit CODE]" below what the command left.
    bool start(const std::string& session, int columns, int rows, const std::string& command) const;
    void keys(const std::string& session, const std::vector<std::string>& keys) const;
    // Pastes the file's bytes into the pane, as a terminal sends a paste.
    void paste(const std::string& session, const std::filesystem::path& file) const;
    std::string capture(const std::string& session) const;
    // The screen once it holds text, or once the pane's program has ended
    // without writing it. No clock: a program that neither writes the text
    // nor ends is a hang, which ctest's time limit for the test catches.
    std::string captureHolding(const std::string& session, const std::string& text) const;
    // The same over the pane's history too, for text a long output may have
    // scrolled off the screen.
    std::string historyHolding(const std::string& session, const std::string& text) const;
    // Waits until the command has ended and returns its exit code, as the
    // shell reports it (128 plus the signal's number when a signal ended it).
    // The pane stays, so its last screen can still be captured.
    int exitCode(const std::string& session) const;

    static std::filesystem::path tmuxPath();
    // Where tmux keeps this server's socket, by its own rule:
    // $TMUX_TMPDIR (or /tmp), tmux-UID, then the server's name.
    std::filesystem::path socketPath() const;

private:
    bool paneEnded(const std::string& session) const;

    std::string socket_;
    std::filesystem::path config_;
};

// The shell command that runs the host program in folder with args.
std::string hostCommandIn(const std::filesystem::path& folder, const std::string& args);
