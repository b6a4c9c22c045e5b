// The host program as a process: signals during long work, input without
// bounds, and a module file overwritten while it is loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "host_run.h"

namespace {

namespace fs = std::filesystem;

constexpr long kResidentLimitKiB = 100 * 1024;

// The address sanitizer pads every allocation, so a host holding two million
// small lines takes several times its own size in a sanitized build.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kManySmallLinesLimitKiB = 4 * kResidentLimitKiB;
#else
constexpr long kManySmallLinesLimitKiB = kResidentLimitKiB;
#endif

// The peak a started host reports counts what this test held when it forked,
// and under the address sanitizer the freed memory it holds back to catch
// late uses: neither is the host's own. Memory tests start the host without
// that hold-back, and hold nothing big themselves while it runs.
class NoSanitizerHoldBack {
public:
    NoSanitizerHoldBack() {
        const char* options = std::getenv("ASAN_OPTIONS");
        saved_ = options ? std::optional<std::string>(options) : std::nullopt;
        const std::string withoutHoldBack =
            (saved_ && !saved_->empty() ? *saved_ + ":" : std::string()) + "quarantine_size_mb=0";
        setenv("ASAN_OPTIONS", withoutHoldBack.c_str(), 1);
    }
    ~NoSanitizerHoldBack() {
        if (saved_) {
            setenv("ASAN_OPTIONS", saved_->c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }
    NoSanitizerHoldBack(const NoSanitizerHoldBack&) = delete;
    NoSanitizerHoldBack& operator=(const NoSanitizerHoldBack&) = delete;

private:
    std::optional<std::string> saved_;
};

fs::path freshFolder(const std::string& name) {
    return freshRunFolder("process/" + name);
}

std::vector<std::string> hostCommand(std::vector<std::string> args) {
    args.insert(args.begin(), {HOST_PROGRAM, "--module-dir", HOST_MODULE_DIR});
    return args;
}

// How many frames ran before a stop, from "stopped them after N of M".
long framesBeforeStop(const std::string& output) {
    const std::regex stopped("stopped them after ([0-9]+) of 100000000");
    std::smatch match;
    return std::regex_search(output, match, stopped) ? std::stol(match[1]) : -1;
}

struct SignalCase {
    int signal;
    const char* cause;
    int exitCode;
};

// A script is mid-way through a hundred million frames (minutes of work)
// when the signal comes: the host stops at the next frame, names the line,
// saves the settings and leaves with the signal's code. The frame count in
// its message shows it did not run the work to its end.
TEST(LongWork, ASignalStopsFramesAtTheNextFrameAndTheSettingsAreSaved) {
    const SignalCase cases[] = {
        {SIGINT, "Ctrl-C", 130},
        {SIGTERM, "SIGTERM", 143},
        {SIGHUP, "SIGHUP", 129},
        {SIGQUIT, "SIGQUIT", 131},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const fs::path folder = freshFolder(std::string("signal_") + c.cause);
        RunningProgram host(
            hostCommand({"--config", "host.cfg", "--load", "stickweaver", "--script", "-"}),
            folder);
        host.send("aCommand1 \"boost_power lt\"\nframes 100000000\necho not reached\n");
        ASSERT_TRUE(host.waitFor("> frames 100000000")) << host.output();
        host.signal(c.signal);
        EXPECT_EQ(host.wait(), c.exitCode);

        const std::string& output = host.output();
        const long frames = framesBeforeStop(output);
        EXPECT_GE(frames, 0) << output;
        EXPECT_LT(frames, 100000000) << output;
        EXPECT_NE(output.find(std::string("frames: ") + c.cause + " stopped them"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find(std::string("error: <stdin>:2: the script stops: ") + c.cause),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("not reached"), std::string::npos) << output;
        EXPECT_NE(readFile(folder / "host.cfg").find("aCommand1 \"boost_power lt\"\n"),
                  std::string::npos);
    }
}

// exec of a FIFO waits for its next line; Ctrl-C ends the wait.
TEST(LongWork, CtrlCStopsAnExecThatWaitsForItsNextLine) {
    const fs::path folder = freshFolder("exec_fifo");
    ASSERT_EQ(mkfifo((folder / "lines").c_str(), 0600), 0);
    RunningProgram host(hostCommand({"--no-config", "--script", "-"}), folder);
    host.send("exec lines\n");
    std::ofstream writer(folder / "lines");
    writer << "echo first line\n" << std::flush;
    ASSERT_TRUE(host.waitFor("first line\n")) << host.output();
    host.signal(SIGINT);
    EXPECT_EQ(host.wait(), 130);
    EXPECT_NE(host.output().find("error: <stdin>:1: exec lines: Ctrl-C stopped it at line 1"),
              std::string::npos)
        << host.output();
}

// The program reading standard output goes (a tee stopped by Ctrl-C): the
// host's next line finds no reader, and it saves and leaves instead of dying
// of SIGPIPE with the session's settings.
TEST(LongWork, ALostOutputReaderSavesAndLeaves) {
    const fs::path folder = freshFolder("lost_output");
    RunningProgram host(
        hostCommand({"--config", "host.cfg", "--load", "stickweaver", "--script", "-"}), folder);
    host.send("aCommand1 \"boost_power lt\"\n");
    ASSERT_TRUE(host.waitFor("> aCommand1")) << host.output();
    host.closeOutput();
    host.send("echo into the void\nframes 100000000\n");
    EXPECT_EQ(host.wait(), 128 + SIGPIPE);
    EXPECT_NE(readFile(folder / "host.cfg").find("aCommand1 \"boost_power lt\"\n"),
              std::string::npos);
}

// A source without line ends is refused once the line passes the limit,
// without holding more than that: the host stays small and goes on.
TEST(BoundedInput, ExecOfAnEndlessLineEndsWithAnErrorAndStaysSmall) {
    const fs::path folder = freshFolder("dev_zero");
    const NoSanitizerHoldBack measured;
    RunningProgram host(hostCommand({"--no-config", "--keep-going", "--script", "-"}), folder);
    host.send("exec /dev/zero\necho after\n");
    ASSERT_TRUE(host.waitFor("after\n")) << host.output();
    const long peak = host.peakResidentKiB();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kResidentLimitKiB);
    EXPECT_EQ(host.wait(), 1);
    EXPECT_NE(host.output().find("error: /dev/zero:1: the line is longer than 1048576 bytes"),
              std::string::npos)
        << host.output();
}

// 64 MiB of comment lines, made and checked a line at a time so that this
// test never holds the file: it would count as the host's (see above).
constexpr std::size_t kHugeSize = 64 * 1024 * 1024;
constexpr std::string_view kHugeLine = "# one comment of millions, and its end\n";
constexpr std::size_t kHugeLines = kHugeSize / kHugeLine.size();
constexpr std::size_t kHugeTail = kHugeSize - kHugeLines * kHugeLine.size();

void writeSixtyFourMiBOfComments(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < kHugeLines; ++i) {
        out << kHugeLine;
    }
    out << std::string(kHugeTail, '\n');
    ASSERT_TRUE(out.flush()) << path;
}

bool holdsSixtyFourMiBOfComments(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line(kHugeLine.size(), '\0');
    for (std::size_t i = 0; i < kHugeLines; ++i) {
        if (!in.read(line.data(), static_cast<std::streamsize>(line.size())) || line != kHugeLine) {
            return false;
        }
    }
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return rest == std::string(kHugeTail, '\n');
}

// A settings file of 64 MiB of comments, sixteen times what a settings file
// may hold, is not read at all: the host says so at once, stays small, and
// leaves the file as it was; the session's settings go beside it.
TEST(BoundedInput, ASettingsFileOverItsLimitIsRefusedAndKept) {
    const fs::path folder = freshFolder("huge_settings");
    writeSixtyFourMiBOfComments(folder / "host.cfg");
    const NoSanitizerHoldBack measured;
    RunningProgram host(hostCommand({"--config", "host.cfg", "--script", "-"}), folder);
    EXPECT_EQ(host.wait(), 1) << "start-up failed: the file's settings are not there";
    EXPECT_NE(host.output().find("error: host.cfg: it is 67108864 bytes, more than the 4194304 "
                                 "bytes (4 MiB) a settings file may hold; this run leaves the file "
                                 "as it is and saves its settings to host.cfg.session"),
              std::string::npos)
        << host.output();
    EXPECT_LT(host.peakResidentKiB(), kResidentLimitKiB);
    EXPECT_TRUE(holdsSixtyFourMiBOfComments(folder / "host.cfg")) << "the file is as it was";
    EXPECT_TRUE(fs::exists(folder / "host.cfg.session"));
}

// A settings file just within its limit, of two million lines that wait for
// a plug-in, is read, its lines applied when the plug-in loads and saved,
// and still the host holds little more than the file.
TEST(BoundedInput, ASettingsFileAtItsLimitOfWaitingLinesStaysSmall) {
    const fs::path folder = freshFolder("settings_at_limit");
    const std::string lines(4 * 1024 * 1024, 'x');
    std::string file = lines;
    for (std::size_t at = 1; at < file.size(); at += 2) {
        file[at] = '\n';
    }
    writeFile(folder / "host.cfg", file);
    const NoSanitizerHoldBack measured;
    RunningProgram host(
        hostCommand({"--config", "host.cfg", "--load", "stickweaver", "--script", "-"}), folder);
    host.send("echo read\n");
    EXPECT_EQ(host.wait(), 0) << host.output().substr(0, 2000);
    EXPECT_NE(host.output().find("host.cfg: 2097152 lines wait for a plug-in to register the "
                                 "command or variable they start with: line 1 (x), line 2 (x), "
                                 "line 3 (x) and 2097149 more"),
              std::string::npos)
        << host.output().substr(0, 2000);
    EXPECT_LT(host.peakResidentKiB(), kManySmallLinesLimitKiB);
    const std::string saved = readFile(folder / "host.cfg");
    EXPECT_TRUE(saved.substr(0, file.size()) == file) << "every line is kept";
    EXPECT_EQ(saved.substr(file.size(), 13), "aCommand1 \"\"\n");
}

struct InputCase {
    const char* what;
    std::vector<std::string> args;
    bool fromStandardInput;
    int exitCode;
    std::string error;
};

TEST(BoundedInput, EveryReaderRefusesALineOverTheLimitAndAFolder) {
    const std::string longLine = "echo " + std::string(2 * 1024 * 1024, 'x') + "\n";
    const InputCase cases[] = {
        {"a script file",
         {"--script", "long.txt"},
         false,
         1,
         "error: long.txt:2: the line is longer than 1048576 bytes (1 MiB)"},
        {"a script on standard input",
         {},
         true,
         1,
         "error: <stdin>:2: the line is longer than 1048576 bytes (1 MiB)"},
        {"exec",
         {"--script", "exec_long.txt"},
         false,
         1,
         "error: long.txt:2: the line is longer than 1048576 bytes (1 MiB)"},
        {"a script that is a folder",
         {"--script", "folder"},
         false,
         2,
         "error: cannot open the script folder: it is a folder, not a file of lines"},
        {"exec of a folder",
         {"--script", "exec_folder.txt"},
         false,
         1,
         "error: exec_folder.txt:1: exec folder: cannot open it: it is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("long_line");
        fs::create_directories(folder / "folder");
        writeFile(folder / "long.txt", "echo first\n" + longLine + "echo not reached\n");
        writeFile(folder / "exec_long.txt", "exec long.txt\n");
        writeFile(folder / "exec_folder.txt", "exec folder\n");
        std::vector<std::string> args{"--module-dir", HOST_MODULE_DIR, "--no-config"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = runProgram(HOST_PROGRAM, args, folder,
                                       c.fromStandardInput ? folder / "long.txt" : fs::path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("not reached"), std::string::npos);
    }
}

// A script that is a FIFO, as --script <(...) gives, runs like a file.
TEST(BoundedInput, AScriptFromAFifoRuns) {
    const fs::path folder = freshFolder("script_fifo");
    ASSERT_EQ(mkfifo((folder / "script").c_str(), 0600), 0);
    RunningProgram host(hostCommand({"--no-config", "--script", "script"}), folder);
    {
        std::ofstream writer(folder / "script");
        writer << "echo from a fifo\n";
    }
    EXPECT_EQ(host.wait(), 0);
    EXPECT_EQ(host.output(), "> echo from a fifo\nfrom a fifo\n");
}

// The rebuild-and-reload workflow: the module file is emptied and written
// anew while its plug-in runs frames. The host runs a copy of the file, so
// the frames go on, and reload takes up the new build.
TEST(ModuleFile, OverwrittenInPlaceWhileLoadedThenReloaded) {
    const fs::path folder = freshFolder("module_overwrite");
    const fs::path module = folder / "thrower.so";
    fs::copy_file(fs::path(HOST_MODULE_DIR) / "hosttest_thrower.so", module);
    // Goes on past the reload that fails, which still fails the run.
    RunningProgram host(hostCommand({"--no-config", "--keep-going", "--script", "-"}), folder);
    host.send("load ./thrower.so\nframes 2\necho first build ran\n");
    ASSERT_TRUE(host.waitFor("first build ran\n")) << host.output();

    // As cp does it: the file is cut to nothing, then written again.
    std::ofstream(module, std::ios::binary | std::ios::trunc).close();
    host.send("frames 2\necho frames ran on an empty file\n");
    ASSERT_TRUE(host.waitFor("frames ran on an empty file\n")) << host.output();
    // A reload that meets the half-written file keeps the running build.
    host.send("reload thrower\nplugins\nframes 2\necho still the first build\n");
    ASSERT_TRUE(host.waitFor("still the first build\n")) << host.output();
    EXPECT_NE(host.output().find("thrower stays loaded as it was"), std::string::npos)
        << host.output();
    EXPECT_NE(host.output().find("thrower 0.1 (a plug-in that fails on demand) from ./thrower.so"),
              std::string::npos)
        << host.output();
    writeFile(module, readFile(fs::path(HOST_MODULE_DIR) / "hosttest_thrower_v2.so"));
    host.send("frames 2\nreload thrower\nframes 2\nplugins\n");
    EXPECT_EQ(host.wait(), 1) << host.output();
    EXPECT_NE(host.output().find("unloaded thrower\nloaded thrower 0.2 from ./thrower.so\n"),
              std::string::npos)
        << host.output();
    EXPECT_NE(host.output().find("thrower 0.2 (a plug-in that fails on demand) from ./thrower.so"),
              std::string::npos)
        << host.output();
}

// However the host ends, even killed, it leaves no copy of a module behind:
// the temporary folder it is given stays empty while it runs and after.
TEST(ModuleFile, NoCopyIsLeftBehindHoweverTheHostEnds) {
    for (const int signal : {SIGKILL, SIGQUIT, SIGUSR1, SIGTERM}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        const fs::path folder = freshFolder("no_copy_left_" + std::to_string(signal));
        const fs::path temporary = folder / "tmp";
        fs::create_directories(temporary);
        std::vector<std::string> command = hostCommand({"--no-config", "--script", "-"});
        command.insert(command.begin(), {"/usr/bin/env", "TMPDIR=" + temporary.string()});
        RunningProgram host(command, folder);
        host.send("load stickweaver\nreload stickweaver\nload hosttest_thrower\necho all loaded\n");
        ASSERT_TRUE(host.waitFor("\nall loaded\n")) << host.output();
        EXPECT_TRUE(fs::is_empty(temporary)) << "while it runs";
        host.signal(signal);
        host.wait();
        EXPECT_TRUE(fs::is_empty(temporary));
    }
}

// What each stream gets: the output on standard output, every error on
// standard error as "error: " and the place, clamps said on standard output.
TEST(ErrorLines, GoToStandardErrorWithTheirPlace) {
    const fs::path folder = freshFolder("streams");
    writeFile(folder / "script.txt",
              std::string("echo fine\nno_such_command\necho \"cut\nload stickweaver\n"
                          "stickweaver_ControllerIndex 17\nlive on\nload \"a\0b\"\n"
                          "exec \"a\0b\"\n",
                          114));
    const std::string host = std::string("'") + HOST_PROGRAM + "' --module-dir '" +
                             HOST_MODULE_DIR + "' --no-config --keep-going --script script.txt";
    const HostRun out = runProgram("/bin/sh", {"-c", host + " 2>/dev/null"}, folder);
    const HostRun errors = runProgram("/bin/sh", {"-c", host + " >/dev/null"}, folder);
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.output,
              "> echo fine\nfine\n> no_such_command\n> echo \"cut\n> load stickweaver\n"
              "loaded stickweaver 1.3 from stickweaver.so\n> stickweaver_ControllerIndex 17\n"
              "stickweaver_ControllerIndex set to 3, not 17: its maximum is 3\n> live on\n"
              "> load \"a\\0b\"\n> exec \"a\\0b\"\nunloaded stickweaver\n");
    EXPECT_EQ(errors.output,
              "error: script.txt:2: Unknown command or variable: no_such_command\n"
              "error: script.txt:3: Unterminated quote, nothing run: echo \"cut\n"
              "error: script.txt:6: live works only in the interactive console\n"
              "error: script.txt:7: cannot load a\\0b: a file name cannot hold a NUL byte\n"
              "error: script.txt:8: exec a\\0b: cannot open it: a file name cannot hold a NUL "
              "byte\n"
              "error: script.txt:2: first error of the script\n");
}

// A file that is not text (a library, say) gives an error a line, and none
// of them drives the terminal: control bytes show as escapes.
TEST(ErrorLines, ShowControlBytesOfAHostileFileAsEscapes) {
    const fs::path folder = freshFolder("hostile");
    writeFile(folder / "hostile.txt",
              std::string("\x1b[2J\x1b[Hcleared\rover\x07 x\nno\x7f\x01\0pe\n", 31));
    writeFile(folder / "script.txt", "exec hostile.txt\n");
    const HostRun run = runProgram(
        HOST_PROGRAM, {"--module-dir", HOST_MODULE_DIR, "--no-config", "--script", "script.txt"},
        folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              "> exec hostile.txt\n"
              "error: hostile.txt:1: Unknown command or variable: \\x1b[2J\\x1b[Hcleared\n"
              "error: hostile.txt:2: Unknown command or variable: no\\x7f\\x01\\0pe\n"
              "error: script.txt:1: exec hostile.txt: line 1 failed\n"
              "error: script.txt:1: the script stops at its first error\n");
}

struct UnwritableCase {
    const char* what;
    std::string redirect;  // the shell's redirections after the host's words
    std::string args;
    int exitCode;
    std::vector<std::string> errors;  // lines standard error holds
};

// Standard output that cannot be written (a full disk, a closed stream) is
// an error, as with the standard tools: the host says so on standard error,
// stops the work, saves the settings and fails. Nothing it prints lands in a
// file it opens later, even with standard output closed.
TEST(ErrorLines, AFailedWriteToStandardOutputFailsTheRun) {
    const std::string script = "--config host.cfg --no-echo --script script.txt";
    const UnwritableCase cases[] = {
        {"a script to a full disk",
         ">/dev/full",
         script,
         1,
         {"error: script.txt:1: cannot write to standard output: No space left on device; the "
          "host saves its settings and leaves",
          "error: script.txt:1: the script stops: a failed write to standard output"}},
        {"a module loaded at start, to a full disk",
         ">/dev/full",
         "--load stickweaver " + script,
         1,
         {"error: cannot write to standard output: No space left on device; the host saves its "
          "settings and leaves",
          "error: script.txt: the script does not run: a failed write to standard output"}},
        {"a script with standard output closed",
         ">&-",
         script,
         1,
         {"error: script.txt:1: cannot write to standard output: Bad file descriptor; the host "
          "saves its settings and leaves"}},
        {"--version to a full disk",
         ">/dev/full",
         "--version",
         1,
         {"error: cannot write to standard output: No space left on device"}},
        {"--help with standard output closed",
         ">&-",
         "--help",
         1,
         {"error: cannot write to standard output: Bad file descriptor"}},
        {"a script from a closed standard input",
         "<&- >/dev/null",
         "--no-config",
         2,
         {"error: standard input is closed, so there is no script to read (name one with "
          "--script FILE)"}},
        {"standard error to a full disk, nothing to say there",
         "2>/dev/full >/dev/null",
         script,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("unwritable");
        writeFile(folder / "host.cfg", "# my settings\n");
        writeFile(folder / "script.txt", "load stickweaver\naCommand2 \"x rt\"\necho two\n");
        const std::string host =
            std::string("'") + HOST_PROGRAM + "' --module-dir '" + HOST_MODULE_DIR + "' " + c.args;
        // Standard error into the pipe the test reads, whatever else is redirected.
        const HostRun run =
            runProgram("/bin/sh", {"-c", "exec 3>&1; " + host + " 2>&3 " + c.redirect}, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const std::string& line : c.errors) {
            EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << run.output;
        }
        // Saved, and only the settings in it: the values the file gave,
        // the lines a save adds, none of what was printed.
        const std::string settings = readFile(folder / "host.cfg");
        if (c.args.find(script) != std::string::npos) {
            EXPECT_EQ(settings.rfind("# my settings\n", 0), 0U) << settings;
            EXPECT_NE(settings.find("\nstickweaver_LogMode "), std::string::npos) << settings;
            EXPECT_EQ(settings.find("loaded"), std::string::npos) << settings;
        }
    }
}

// Every line that shows bytes a user, a file or a plug-in wrote shows them
// as escapes, not only error lines: the settings lines that wait for a
// plug-in, echo, a variable's value.
TEST(ErrorLines, NoLineLetsAUsersBytesDriveTheTerminal) {
    const fs::path folder = freshFolder("hostile_lines");
    writeFile(folder / "host.cfg",
              "\x1b]0;PWNED\x07\x1b[2Jfoo 1\n\xff\xfe\x9b\x01junk\xc2\x9b"
              "2J x\n");
    writeFile(folder / "script.txt", "echo \x1b[31mred\ncvar c \x1b[2J\nc\n");
    const HostRun run = runProgram(HOST_PROGRAM,
                                   {"--module-dir", HOST_MODULE_DIR, "--config", "host.cfg",
                                    "--no-echo", "--script", "script.txt"},
                                   folder);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "host.cfg: 2 lines wait for a plug-in to register the command or variable they "
              "start with: line 1 (\\x1b]0), line 2 (\\xff\\xfe\\x9b\\x01junk\\xc2\\x9b"
              "2J)\n"
              "\\x1b[31mred\n"
              "c = \"\\x1b[2J\"\n");
    for (const char c : run.output) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE((byte >= 0x20 && byte < 0x7f) || c == '\n') << static_cast<int>(byte);
    }
}

// A command line the host cannot use is refused before anything runs, in
// the form of every other error.
TEST(ErrorLines, ACommandLineTheHostCannotUseIsRefusedAsAnError) {
    const fs::path folder = freshFolder("command_line");
    writeFile(folder / "a_file", "");
    fs::create_directories(folder / "a_folder");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--module-dir", "/nonexistent"}, "error: --module-dir /nonexistent: no such folder\n"},
        {{"--module-dir", "a_file"}, "error: --module-dir a_file: it is not a folder\n"},
        {{"--wat"}, "error: unknown argument '--wat' (see --help)\n"},
        {{"--rate", "0"}, "error: --rate wants frames per second from 1 to 1000, not '0'\n"},
        {{"--config", "a_folder"},
         "error: the settings file a_folder is a folder, not a regular file; the host leaves it "
         "alone (name a regular file with --config, or use --no-config)\n"},
        {{"--script", "missing.txt"},
         "error: cannot open the script missing.txt: No such file or directory\n"},
        {{"--script", "a_\x1b[2Jfile"},
         "error: cannot open the script a_\\x1b[2Jfile: No such file or directory\n"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(says);
        std::vector<std::string> all = args;
        if (args.front() != "--config") {
            all.push_back("--no-config");
        }
        const HostRun run = runProgram(HOST_PROGRAM, all, folder);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, says);
    }
}

struct CommandCase {
    const char* what;
    std::string script;
    std::vector<std::string> shows;  // lines the output holds
    std::string never;               // text the output must not hold
};

// The console's smaller promises, each in the words a person reads.
TEST(ConsoleCommands, SayWhatIsWrongAndKeepTheirMeaning) {
    const CommandCase cases[] = {
        {"a variable may not take a command's name, so quit still leaves",
         "cvar quit 0\ncvar frames 1\ncvar exec 2\nquit\necho not reached\n",
         {"error: <stdin>:1: quit is a command, so no variable may be named so (help lists them)",
          "error: <stdin>:2: frames is a command", "error: <stdin>:3: exec is a command"},
         "not reached"},
        {"both bad triggers are named",
         "pad plug 0\npad triggers 0 -1 300\n",
         {"error: <stdin>:2: the left trigger must be a whole number from 0 to 255, not '-1'; the "
          "right trigger must be a whole number from 0 to 255, not '300'"},
         "X"},
        {"every bad stick axis is named",
         "pad plug 1\npad sticks 1 0 40000 0 -40000\n",
         {"error: <stdin>:2: LY must be a whole number from -32768 to 32767, not '40000'; RY must "
          "be a whole number from -32768 to 32767, not '-40000'"},
         "LX must"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("commands");
        writeFile(folder / "script.txt", c.script);
        const HostRun run = runProgram(
            HOST_PROGRAM, {"--module-dir", HOST_MODULE_DIR, "--no-config", "--keep-going"}, folder,
            folder / "script.txt");
        for (const std::string& line : c.shows) {
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        }
        EXPECT_EQ(run.output.find(c.never), std::string::npos) << run.output;
    }
}

// A script on standard input that was closed: said so, before anything runs.
TEST(ConsoleCommands, AClosedStandardInputIsNamedAsClosed) {
    const fs::path folder = freshFolder("closed_input");
    const std::string host = std::string("'") + HOST_PROGRAM + "' --module-dir '" +
                             HOST_MODULE_DIR + "' --no-config --load stickweaver";
    for (const std::string& args : {std::string(), std::string(" --script -")}) {
        const HostRun run = runProgram("/bin/sh", {"-c", host + args + " <&-"}, folder);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_EQ(run.output,
                  "error: standard input is closed, so there is no script to read (name one "
                  "with --script FILE)\n");
    }
}

// A SIGTERM that comes while the script's first line is awaited names the
// script, not a line 0 it never had.
TEST(LongWork, ASignalBeforeTheFirstLineNamesTheScriptAlone) {
    const fs::path folder = freshFolder("signal_first_line");
    RunningProgram host(hostCommand({"--no-config", "--load", "stickweaver", "--script", "-"}),
                        folder);
    ASSERT_TRUE(host.waitFor("loaded stickweaver")) << host.output();
    host.signal(SIGTERM);
    EXPECT_EQ(host.wait(), 143);
    EXPECT_NE(host.output().find("error: <stdin>: the script does not run: SIGTERM"),
              std::string::npos)
        << host.output();
    EXPECT_EQ(host.output().find(":0:"), std::string::npos) << host.output();
}

}  // namespace
