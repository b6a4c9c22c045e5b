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
    // Starts command (run by the shell) in a detached session of that size.
    bool start(const std::string& session, int columns, int rows, const std::string& command) const;
    void keys(const std::string& session, const std::vector<std::string>& keys) const;
    std::string capture(const std::string& session) const;
    // The screen once it holds text; the last capture when it never does
    // (within twenty seconds, so a fault fails the test instead of hanging it).
    std::string captureHolding(const std::string& session, const std::string& text) const;
    // True once the session has ended (within ten seconds).
    bool ended(const std::string& session) const;

    static std::filesystem::path tmuxPath();

private:
    std::string socket_;
};

// The shell command that runs the host program in folder with args.
std::string hostCommandIn(const std::filesystem::path& folder, const std::string& args);
