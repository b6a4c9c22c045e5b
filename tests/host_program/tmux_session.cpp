#include "tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

// A pane whose program ended stays with its last screen, so a test reads what
// the program wrote before it left and the exit code it left with.
Tmux::Tmux()
    : socket_("stickweaver-test-" + std::to_string(getpid())),
      config_(fs::path(HOST_RUNS_DIR) / (socket_ + ".conf")) {
    fs::create_directories(config_.parent_path());
    writeFile(config_, "set -g remain-on-exit on\n");
}

// tmux leaves its socket file behind when its server is killed: one more in
// the shared folder for every test that ran.
Tmux::~Tmux() {
    run({"kill-server"});
    std::error_code ignored;
    fs::remove(socketPath(), ignored);
    fs::remove(config_, ignored);
}

fs::path Tmux::socketPath() const {
    const char* folder = std::getenv("TMUX_TMPDIR");
    const fs::path base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    return base / ("tmux-" + std::to_string(getuid())) / socket_;
}

HostRun Tmux::run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", socket_, "-f", config_.string()});
    return runProgram(tmuxPath(), args, fs::current_path());
}

bool Tmux::start(const std::string& session, int columns, int rows,
                 const std::string& command) const {
    // The shell writes the exit code under the program's last screen: tmux
    // itself does not always record it for a program the shell replaced itself with.
    return run({"new-session", "-d", "-s", session, "-x", std::to_string(columns), "-y",
                std::to_string(rows), command + "; echo \"[exit $?]\""})
               .exitCode == 0;
}

void Tmux::keys(const std::string& session, const std::vector<std::string>& keys) const {
    std::vector<std::string> args{"send-keys", "-t", session};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

void Tmux::paste(const std::string& session, const fs::path& file) const {
    run({"load-buffer", "-b", "pasted", file.string()});
    run({"paste-buffer", "-d", "-b", "pasted", "-t", session});
}

std::string Tmux::capture(const std::string& session) const {
    return run({"capture-pane", "-p", "-t", session}).output;
}

std::string Tmux::captureHolding(const std::string& session, const std::string& text) const {
    for (;;) {
        const bool ended = paneEnded(session);
        std::string screen = capture(session);
        if (ended || screen.find(text) != std::string::npos) {
            return screen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string Tmux::historyHolding(const std::string& session, const std::string& text) const {
    for (;;) {
        const bool ended = paneEnded(session);
        std::string screens = run({"capture-pane", "-p", "-S", "-", "-t", session}).output;
        if (ended || screens.find(text) != std::string::npos) {
            return screens;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool Tmux::paneEnded(const std::string& session) const {
    return run({"display-message", "-p", "-t", session, "#{pane_dead}"}).output == "1\n";
}

int Tmux::exitCode(const std::string& session) const {
    static const std::regex exitLine("\\[exit ([0-9]+)\\]");
    for (;;) {
        const std::string screen = capture(session);
        std::smatch match;
        if (std::regex_search(screen, match, exitLine)) {
            return std::stoi(match[1]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

fs::path Tmux::tmuxPath() {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fs::exists(fs::path(folder) / "tmux")) {
            return fs::path(folder) / "tmux";
        }
    }
    return {};
}

std::string hostCommandIn(const fs::path& folder, const std::string& args) {
    return "cd '" + folder.string() + "' && '" + HOST_PROGRAM + "' --module-dir '" +
           HOST_MODULE_DIR + "' " + args;
}
