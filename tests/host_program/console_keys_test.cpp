// The interactive console in a real terminal (a tmux pane), driven key by
// key as a person types: no editing key ends it, Tab completes, Ctrl-C
// empties the line or stops the work under way, and quit and Ctrl-D leave
// in the ways a person expects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host_run.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name) {
    return freshRunFolder("console_keys/" + name);
}

// Every test here needs a real terminal, which tmux gives.
class ConsoleKeys : public testing::Test {
protected:
    void SetUp() override {
        if (Tmux::tmuxPath().empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

struct KeyCase {
    const char* what;
    std::vector<std::string> keys;  // tmux key names, or text typed as it is
    std::string then;               // typed after the keys, then Enter
    std::string shows;              // a line the screen shows afterwards
    // Typed first, and on the screen before the keys go: the terminal drops
    // input not yet read when Ctrl-C comes, so text sent with it in one burst
    // would never reach the console at all.
    std::string typedFirst = {};
};

// Each row types its keys, then a line; the line's output shows that the
// console is still there and that the keys left the line as they should. A
// marker line after each row ends the wait for it, so a row whose line never
// shows fails at once instead of waiting for the test's time limit.
TEST_F(ConsoleKeys, EveryEditingKeyKeepsTheConsoleAndTabCompletes) {
    const KeyCase cases[] = {
        {"a, then Backspace", {"a", "BSpace"}, "echo row-1", "\nrow-1\n"},
        {"Backspace on an empty line", {"BSpace"}, "echo row-2", "\nrow-2\n"},
        {"Tab on an empty line lists the names", {"Tab"}, "echo row-3", "\nrow-3\n"},
        {"Home", {"Home"}, "echo row-4", "\nrow-4\n"},
        {"Ctrl-A", {"C-a"}, "echo row-5", "\nrow-5\n"},
        {"Ctrl-K", {"C-k"}, "echo row-6", "\nrow-6\n"},
        {"Ctrl-L clears the screen", {"C-l"}, "echo row-7", "\nrow-7\n"},
        {"Ctrl-U", {"C-u"}, "echo row-8", "\nrow-8\n"},
        {"Ctrl-W", {"C-w"}, "echo row-9", "\nrow-9\n"},
        {"Up, then Down", {"Up", "Down"}, "echo row-10", "\nrow-10\n"},
        {"Delete on an empty line", {"DC"}, "echo row-11", "\nrow-11\n"},
        {"Ctrl-D in a typed line deletes forward",
         {"xecho row-12", "C-a", "C-d"},
         "",
         "\nrow-12\n"},
        {"Ctrl-C empties the typed line", {"C-c"}, "echo row-13", "\nrow-13\n", "half typed"},
        {"Tab completes a command", {"exp", "Tab"}, "1", "\ntemplate:    (empty)\n"},
        {"Tab completes a variable",
         {"stickweaver_Force", "Tab"},
         "",
         "\nstickweaver_ForceExecute = \"0\"\n"},
        {"Tab completes a file name after exec", {"exec setu", "Tab"}, "", "\nsetup done\n"},
        {"characters past ASCII are kept", {"echo caf\u00e9 \u00fc"}, "", "\ncaf\u00e9 \u00fc\n"},
        {"pause twice says so",
         {"pause", "Enter"},
         "pause",
         "\nthe frame loop is paused already (resume starts it)\n"},
        {"resume twice says so", {"resume", "Enter"}, "resume", "\nthe frame loop runs already\n"},
        {"Up brings back the line before",
         {"echo row-17-first", "Enter", "Up", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace",
          "again"},
         "",
         "\nrow-17-again\n"},
    };
    const fs::path folder = freshFolder("keys");
    fs::copy_file(fs::path(HOST_SCRIPTS_DIR) / "files" / "setup.txt", folder / "setup.txt");
    Tmux tmux;
    ASSERT_TRUE(
        tmux.start("keys", 100, 30, hostCommandIn(folder, "--no-config --load stickweaver")));
    ASSERT_NE(tmux.captureHolding("keys", "stickweaver>").find("stickweaver>"), std::string::npos);
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const KeyCase& c = cases[row];
        SCOPED_TRACE(c.what);
        if (!c.typedFirst.empty()) {
            tmux.keys("keys", {c.typedFirst});
            tmux.captureHolding("keys", "stickweaver> " + c.typedFirst);
        }
        tmux.keys("keys", c.keys);
        tmux.keys("keys", {c.then, "Enter"});
        const std::string marker = "end of row " + std::to_string(row + 1);
        tmux.keys("keys", {"echo " + marker, "Enter"});
        const std::string screen = tmux.captureHolding("keys", "\n" + marker + "\n");
        EXPECT_NE(screen.find(c.shows), std::string::npos) << screen;
    }
    tmux.keys("keys", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("keys"), 0);
}

// Ctrl-C during a hundred million frames stops them at the next frame and
// gives the prompt back; the next line runs. The count in the message shows
// the work did not run to its end.
TEST_F(ConsoleKeys, CtrlCStopsFramesAndTheConsoleGoesOn) {
    const fs::path folder = freshFolder("ctrl_c");
    Tmux tmux;
    ASSERT_TRUE(
        tmux.start("work", 100, 30, hostCommandIn(folder, "--no-config --load stickweaver")));
    tmux.captureHolding("work", "stickweaver>");
    // The second line comes in the same burst, as in a paste: it is read
    // while the frames run, and goes with them.
    tmux.keys("work", {"frames 100000000", "Enter", "echo pasted ahead", "Enter"});
    tmux.captureHolding("work", "stickweaver> frames 100000000\n");
    tmux.keys("work", {"C-c"});
    const std::string stopped = tmux.captureHolding("work", "error: frames: Ctrl-C stopped them");
    const std::regex count("stopped them after ([0-9]+) of 100000000");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(stopped, match, count)) << stopped;
    EXPECT_LT(std::stol(match[1]), 100000000);
    tmux.keys("work", {"echo after the stop", "Enter"});
    const std::string after = tmux.captureHolding("work", "\nafter the stop\n");
    EXPECT_NE(after.find("\nafter the stop\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("\npasted ahead\n"), std::string::npos) << after;
    tmux.keys("work", {"C-d"});
    EXPECT_EQ(tmux.exitCode("work"), 0) << "Ctrl-D on an empty line leaves";
}

// SIGTERM in the middle of a hundred million frames: the console saves its
// settings and leaves at the next frame.
TEST_F(ConsoleKeys, SigtermSavesAndLeavesDuringFrames) {
    const fs::path folder = freshFolder("sigterm");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("term", 100, 30,
                           "cd '" + folder.string() + "' && '" + HOST_PROGRAM + "' --module-dir '" +
                               HOST_MODULE_DIR + "' --config host.cfg --load stickweaver"));
    tmux.keys("term", {"aCommand1 \"boost_power lt\"", "Enter"});
    tmux.keys("term", {"frames 100000000", "Enter"});
    tmux.captureHolding("term", "stickweaver> frames 100000000\n");
    // The pane's shell waits for the host (tmux records the exit code of the
    // program it started, which must therefore outlive the host).
    const std::string shell =
        tmux.run({"display-message", "-p", "-t", "term", "#{pane_pid}"}).output;
    const HostRun host =
        runProgram("/usr/bin/pgrep", {"-P", shell.substr(0, shell.size() - 1)}, folder);
    ASSERT_EQ(kill(std::stoi(host.output), SIGTERM), 0) << host.output;
    EXPECT_EQ(tmux.exitCode("term"), 128 + SIGTERM);
    EXPECT_NE(readFile(folder / "host.cfg").find("aCommand1 \"boost_power lt\"\n"),
              std::string::npos);
}

// Ctrl-\ sends SIGQUIT, whose default ends a program with nothing saved:
// here it saves the settings and the history as SIGTERM does, and leaves
// with its code.
TEST_F(ConsoleKeys, CtrlBackslashSavesWhatWasTypedAndLeaves) {
    const fs::path folder = freshFolder("ctrl_backslash");
    Tmux tmux;
    ASSERT_TRUE(
        tmux.start("quit", 100, 30, hostCommandIn(folder, "--config host.cfg --load stickweaver")));
    tmux.keys("quit", {"aCommand1 \"boost_power lt\"", "Enter"});
    tmux.keys("quit", {"echo typed", "Enter"});
    tmux.captureHolding("quit", "\ntyped\n");
    tmux.keys("quit", {"C-\\"});
    EXPECT_EQ(tmux.exitCode("quit"), 128 + SIGQUIT) << tmux.capture("quit");
    EXPECT_NE(readFile(folder / "host.cfg").find("aCommand1 \"boost_power lt\"\n"),
              std::string::npos);
    EXPECT_EQ(readFile(folder / "host.history"), "aCommand1 \"boost_power lt\"\necho typed\n");
}

// Ctrl-Z hands the terminal back to the shell, which sets its own mode;
// after fg the keys edit the line again (Tab completes, Backspace deletes)
// instead of landing on the screen as they are.
TEST_F(ConsoleKeys, EditingWorksAgainAfterSuspendAndResume) {
    if (!fs::exists("/bin/bash")) {
        GTEST_SKIP() << "bash is not installed";
    }
    const fs::path folder = freshFolder("suspend");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("job", 100, 30, "/bin/bash --norc --noprofile"));
    tmux.keys("job", {hostCommandIn(folder, "--no-config --load stickweaver"), "Enter"});
    tmux.captureHolding("job", "stickweaver>");
    tmux.keys("job", {"C-z"});
    tmux.captureHolding("job", "Stopped");
    tmux.keys("job", {"fg", "Enter"});
    tmux.keys("job", {"exp", "Tab", "1x", "BSpace", "Enter"});
    const std::string screen = tmux.captureHolding("job", "\ntemplate:    (empty)\n");
    // The line editor drew the line; the terminal's own echo would have put
    // "exp", the tab and the rest on the screen as they came.
    EXPECT_NE(screen.find("stickweaver> explain 1\ntemplate:    (empty)\n"), std::string::npos)
        << screen;
    tmux.keys("job", {"quit", "Enter"});
    tmux.keys("job", {"exit", "Enter"});
    EXPECT_EQ(tmux.exitCode("job"), 0);
}

// Standard output into a file: the console still takes lines, quit works,
// and the file gets the printed lines alone, no prompt and no escape.
TEST_F(ConsoleKeys, QuitWorksWithStandardOutputRedirected) {
    const fs::path folder = freshFolder("redirected");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("out", 100, 30,
                           hostCommandIn(folder, "--no-config --load stickweaver > out.txt")));
    tmux.keys("out", {"echo to the file", "Enter"});
    tmux.keys("out", {"frames 3", "Enter"});
    tmux.keys("out", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("out"), 0) << tmux.capture("out");
    EXPECT_EQ(readFile(folder / "out.txt"),
              "loaded stickweaver 1.3 from stickweaver.so\nto the file\nunloaded stickweaver\n");
}

struct QuitCase {
    const char* what;
    std::string settings;   // the settings file's bytes
    std::string config;     // the --config argument
    std::string firstQuit;  // what the first quit says
    int exitCode;
};

// When the settings did not go where they belong, the first quit says so
// and the console stays; the second leaves.
TEST_F(ConsoleKeys, QuitStaysOpenOnceWhenTheSettingsAreNotInTheirFile) {
    const QuitCase cases[] = {
        {"a file with a quote left open", "aCommand1 \"cut off\n", "host.cfg",
         "host.cfg is left as it was and this session's settings are in host.cfg.session: quit "
         "again to leave",
         0},
        {"a save that fails", "", "/proc/sys/stickweaver-host.cfg",
         "the settings are not saved: quit again to leave without them", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("quit_twice");
        if (!c.settings.empty()) {
            writeFile(folder / "host.cfg", c.settings);
        }
        Tmux tmux;
        ASSERT_TRUE(
            tmux.start("quit", 120, 30,
                       hostCommandIn(folder, "--config " + c.config + " --load stickweaver")));
        tmux.keys("quit", {"quit", "Enter"});
        const std::string first = tmux.captureHolding("quit", "quit again");
        EXPECT_NE(first.find(c.firstQuit), std::string::npos) << first;
        tmux.keys("quit", {"echo still open", "Enter"});
        EXPECT_NE(tmux.captureHolding("quit", "\nstill open\n").find("\nstill open\n"),
                  std::string::npos);
        tmux.keys("quit", {"quit", "Enter"});
        EXPECT_EQ(tmux.exitCode("quit"), c.exitCode) << tmux.capture("quit");
        if (!c.settings.empty()) {
            EXPECT_EQ(readFile(folder / "host.cfg"), c.settings);
        }
    }
}

// The history file beside the settings file: a FIFO is named and left alone;
// a symbolic link keeps pointing at a history that gained the new lines.
TEST_F(ConsoleKeys, TheHistoryFileIsNeverReplacedByAnotherKind) {
    const fs::path folder = freshFolder("history");
    fs::create_directories(folder / "fifo");
    ASSERT_EQ(mkfifo((folder / "fifo" / "host.history").c_str(), 0600), 0);
    fs::create_directories(folder / "link");
    writeFile(folder / "link" / "kept.history", "echo older\n");
    fs::create_symlink("kept.history", folder / "link" / "host.history");

    Tmux tmux;
    ASSERT_TRUE(tmux.start("fifo", 120, 30, hostCommandIn(folder, "--config fifo/host.cfg")));
    const std::string named = tmux.captureHolding("fifo", "not a regular file");
    EXPECT_NE(named.find("error: fifo/host.history is a FIFO, not a regular file: the history is "
                         "neither read from it nor saved to it"),
              std::string::npos)
        << named;
    tmux.keys("fifo", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("fifo"), 0);
    EXPECT_EQ(fs::symlink_status(folder / "fifo" / "host.history").type(), fs::file_type::fifo);

    ASSERT_TRUE(tmux.start("link", 120, 30, hostCommandIn(folder, "--config link/host.cfg")));
    tmux.keys("link", {"echo newer", "Enter"});
    tmux.keys("link", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("link"), 0);
    EXPECT_TRUE(fs::is_symlink(folder / "link" / "host.history"));
    EXPECT_EQ(readFile(folder / "link" / "kept.history"), "echo older\necho newer\nquit\n");
}

// With no --config the files follow the XDG base directories. A history an
// earlier version kept beside the settings is carried over to the state
// folder, every line of it, and the old file goes once the new one holds it;
// a relative XDG_CONFIG_HOME is ignored, and the console says so and where
// the files go instead.
TEST_F(ConsoleKeys, TheFilesFollowTheXdgRulesAndTheHistoryMovesWhole) {
    const fs::path folder = freshFolder("xdg");
    const fs::path config = folder / "config";
    const fs::path state = folder / "state";
    fs::create_directories(config / "stickweaver");
    writeFile(config / "stickweaver" / "host.history", "echo from the old place\n");
    const std::string host = std::string("'") + HOST_PROGRAM + "' --module-dir '" +
                             HOST_MODULE_DIR + "' --load stickweaver";
    Tmux tmux;
    ASSERT_TRUE(tmux.start("moved", 150, 30,
                           "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" + config.string() +
                               "' XDG_STATE_HOME='" + state.string() + "' " + host));
    const std::string moved = tmux.captureHolding("moved", "stickweaver>");
    EXPECT_NE(moved.find("the history moves from " + (config / "stickweaver").string()),
              std::string::npos)
        << moved;
    tmux.keys("moved", {"Up", "Enter"});
    tmux.keys("moved", {"echo marker", "Enter"});
    const std::string recalled = tmux.captureHolding("moved", "\nmarker\n");
    EXPECT_NE(recalled.find("\nfrom the old place\n"), std::string::npos) << recalled;
    tmux.keys("moved", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("moved"), 0) << tmux.capture("moved");
    EXPECT_EQ(readFile(state / "stickweaver" / "host.history"),
              "echo from the old place\necho marker\nquit\n");
    EXPECT_FALSE(fs::exists(config / "stickweaver" / "host.history"));
    EXPECT_TRUE(fs::exists(config / "stickweaver" / "host.cfg"));

    ASSERT_TRUE(tmux.start("relative", 150, 30,
                           "cd '" + folder.string() + "' && HOME='" + (folder / "home").string() +
                               "' XDG_CONFIG_HOME=relative " + host));
    const std::string told = tmux.captureHolding("relative", "stickweaver>");
    EXPECT_NE(told.find("XDG_CONFIG_HOME is 'relative', not an absolute path, so it is ignored"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("the settings file is " +
                        (folder / "home" / ".config" / "stickweaver" / "host.cfg").string()),
              std::string::npos)
        << told;
    tmux.keys("relative", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("relative"), 0);
    EXPECT_TRUE(fs::exists(folder / "home" / ".config" / "stickweaver" / "host.cfg"));
    EXPECT_TRUE(fs::exists(folder / "home" / ".local" / "state" / "stickweaver" / "host.history"));
    EXPECT_FALSE(fs::exists(folder / "relative"));
}

// A paste longer than a line may be is refused whole: its line is named as
// too long once, and nothing of the rest of the paste, later lines included,
// reaches the prompt or runs. What is typed after it runs.
TEST_F(ConsoleKeys, APasteOverTheLineLimitIsRefusedWhole) {
    const fs::path folder = freshFolder("long_paste");
    // The last line without its end: it would wait at the prompt.
    writeFile(folder / "paste.txt",
              "echo " + std::string(1100 * 1024, 'x') + " end\necho pasted after the long line");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("paste", 120, 30, hostCommandIn(folder, "--no-config")));
    tmux.captureHolding("paste", "stickweaver>");
    tmux.paste("paste", folder / "paste.txt");
    tmux.historyHolding("paste", "longer than 1048576 bytes");
    // The paste is over once the input has been quiet a while.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    tmux.keys("paste", {"echo typed after", "Enter"});
    tmux.captureHolding("paste", "typed after\n");
    const std::string screens = tmux.historyHolding("paste", "typed after\n");
    EXPECT_NE(screens.find("stickweaver> echo typed after\ntyped after\n"), std::string::npos)
        << "the prompt holds nothing of the paste";
    EXPECT_EQ(screens.find("pasted after"), std::string::npos);
    tmux.keys("paste", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("paste"), 0);
}

// The limit counts bytes: a line of 270,000 characters, a quarter of it,
// runs (counted in the four bytes of the line editor's wide characters it
// would be over).
TEST_F(ConsoleKeys, ALineOfAQuarterMillionCharactersRuns) {
    const fs::path folder = freshFolder("wide_line");
    writeFile(folder / "paste.txt", "echo " + std::string(270000, 'y') + " tail-of-long\n");
    Tmux tmux;
    ASSERT_TRUE(tmux.start("wide", 120, 30, hostCommandIn(folder, "--no-config")));
    tmux.captureHolding("wide", "stickweaver>");
    tmux.paste("wide", folder / "paste.txt");
    tmux.keys("wide", {"echo marker", "Enter"});
    const std::string screen = tmux.captureHolding("wide", "\nmarker\n");
    // The echoed 270,013 characters fill 2,250 rows of 120 and 13 more: the
    // output's last row (the typed line's last row has y's before it).
    EXPECT_NE(screen.find("\n tail-of-long\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("longer than"), std::string::npos) << screen;
    tmux.keys("wide", {"quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("wide"), 0);
}

// A test's tmux server leaves nothing behind in the folder all users share.
TEST_F(ConsoleKeys, TheTestsTmuxServerLeavesNoSocketBehind) {
    fs::path socket;
    {
        Tmux tmux;
        ASSERT_TRUE(tmux.start("socket", 80, 24, "true"));
        socket = tmux.socketPath();
        EXPECT_TRUE(fs::exists(socket)) << socket;
    }
    EXPECT_FALSE(fs::exists(socket)) << socket;
}

}  // namespace
