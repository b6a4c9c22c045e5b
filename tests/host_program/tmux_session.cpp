#include "tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

Tmux::Tmux() : socket_("stickweaver-test-" + std::to_string(getpid())) {}

Tmux::~Tmux() {
    run({"kill-server"});
}

HostRun Tmux::run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", socket_});
    return runProgram(tmuxPath(), args, fs::current_path());
}

bool Tmux::start(const std::string& session, int columns, int rows,
                 const std::string& command) const {
    return run({"new-session", "-d", "-s", session, "-x", std::to_string(columns), "-y",
                std::to_string(rows), command})
               .exitCode == 0;
}

void Tmux::keys(const std::string& session, const std::vector<std::string>& keys) const {
    std::vector<std::string> args{"send-keys", "-t", session};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

std::string Tmux::capture(const std::string& session) const {
    return run({"capture-pane", "-p", "-t", session}).output;
}

std::string Tmux::captureHolding(const std::string& session, const std::string& text) const {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string screen = capture(session);
    while (screen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        screen = capture(session);
    }
    return screen;
}

bool Tmux::ended(const std::string& session) const {
    for (int i = 0; i < 100; ++i) {
        if (run({"has-session", "-t", session}).exitCode != 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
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
