// The settings file as a person meets it: what a save keeps, and what the
// host does with a file it cannot read, parse or replace. The host program
// runs for real; cases that need the file access of an ordinary user run it
// as "nobody" when the tests run as root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host_run.h"
#include "settings/settings_text.h"

namespace {

namespace fs = std::filesystem;

// What the host program needs to run, copied where an unprivileged user can
// read it, and a folder of its own for each case.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "stickweaver-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = pattern;
        fs::permissions(root_, fs::perms(0755));
        const fs::path bin = root_ / "bin";
        fs::create_directories(bin);
        for (const char* file :
             {"stickweaver-host", "libpluginsdk.so", "libxinput_sdl.so", "stickweaver.so"}) {
            fs::copy_file(fs::path(HOST_MODULE_DIR) / file, bin / file);
        }
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path caseFolder(const std::string& name) const {
        const fs::path folder = root_ / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0777));
        return folder;
    }

    // Runs the host in folder as an ordinary user would: as root, through
    // setpriv as nobody, without root's power over file modes. shellFirst,
    // when given, is run by a shell just before the host, as a player's
    // shell would set a umask or a limit.
    HostRun run(const fs::path& folder, const std::vector<std::string>& args,
                const std::string& shellFirst = "") const {
        const fs::path bin = root_ / "bin";
        std::vector<std::string> command{"LD_LIBRARY_PATH=" + bin.string(),
                                         (bin / "stickweaver-host").string(), "--module-dir",
                                         bin.string()};
        command.insert(command.end(), args.begin(), args.end());
        command.insert(command.begin(), "/usr/bin/env");
        if (geteuid() == 0) {
            command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=nobody",
                                             "--regid=nogroup", "--clear-groups"});
        }
        if (!shellFirst.empty()) {
            command.insert(command.begin(), {"-c", shellFirst + "; exec \"$@\"", "sh"});
            return runProgram("/bin/sh", command, folder);
        }
        const std::string program = command.front();
        command.erase(command.begin());
        return runProgram(program, command, folder);
    }

private:
    fs::path root_;
};

enum class Setup {
    RegularFile,
    Unreadable,
    Symlink,
    SymlinkInAnotherFolder,
    CharacterDevice,
    Fifo,
    ReadOnlyFolder
};

struct SettingsCase {
    const char* what;
    Setup setup;
    std::string before;  // the settings file's bytes
    int exitCode;
    std::vector<std::string> outputHolds;
    std::string after;   // "" for: the file is as it was
    std::string beside;  // what host.cfg.session holds, "" for: there is none
};

const char* const kScript = "aCommand1 \"boost_power 2*lt\"\n";

// The lines a save writes for stickweaver's saved variables, in name order;
// aCommand1 == nullptr leaves its line out.
std::string savedLines(const char* aCommand1, const std::string& aCommand2,
                       const std::string& lineEnd) {
    std::string lines =
        aCommand1 != nullptr ? "aCommand1 \"" + std::string(aCommand1) + "\"" + lineEnd : "";
    lines += "aCommand2 \"" + aCommand2 + "\"" + lineEnd;
    for (int slot = 3; slot <= 9; ++slot) {
        lines += "aCommand" + std::to_string(slot) + " \"\"" + lineEnd;
    }
    for (const char* setting :
         {"stickweaver_ControllerIndex \"-1\"", "stickweaver_ForceExecute \"0\"",
          "stickweaver_LogMode \"0\"", "stickweaver_logInputs \"0\"",
          "stickweaver_workWhileSpectating \"0\""}) {
        lines += setting + lineEnd;
    }
    return lines;
}

// The lines a save adds for stickweaver's saved variables that the file does
// not set, all at their defaults, in name order.
std::string defaultLinesBut(const std::set<std::string>& inTheFile) {
    std::string lines;
    for (int slot = 1; slot <= 9; ++slot) {
        const std::string name = "aCommand" + std::to_string(slot);
        lines += inTheFile.count(name) != 0 ? "" : name + " \"\"\n";
    }
    for (const auto& [name, value] : {std::pair{"stickweaver_ControllerIndex", "-1"},
                                      {"stickweaver_ForceExecute", "0"},
                                      {"stickweaver_LogMode", "0"},
                                      {"stickweaver_logInputs", "0"},
                                      {"stickweaver_workWhileSpectating", "0"}}) {
        lines += inTheFile.count(name) != 0 ? "" : name + std::string(" \"") + value + "\"\n";
    }
    return lines;
}

// The case's files belong to the user the host runs as, as a player's own
// files do.
void handOver(const fs::path& folder) {
    if (geteuid() != 0) {
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
}

void prepare(const fs::path& folder, const SettingsCase& c) {
    const fs::path file = folder / "host.cfg";
    switch (c.setup) {
        case Setup::RegularFile:
            writeFile(file, c.before);
            break;
        case Setup::Unreadable:
            writeFile(file, c.before);
            fs::permissions(file, fs::perms::none);
            break;
        case Setup::Symlink:
            fs::create_directories(folder / "real");
            writeFile(folder / "real" / "target.cfg", c.before);
            fs::permissions(folder / "real" / "target.cfg", fs::perms(0640));
            fs::permissions(folder / "real", fs::perms(0777));
            fs::create_symlink("real/target.cfg", file);
            break;
        case Setup::SymlinkInAnotherFolder:
            // Its target is found from the link's folder, not the working one.
            fs::create_directories(folder / "real");
            fs::create_directories(folder / "links");
            writeFile(folder / "real" / "target.cfg", c.before);
            fs::permissions(folder / "real" / "target.cfg", fs::perms(0640));
            fs::permissions(folder / "real", fs::perms(0777));
            fs::create_symlink("../real/target.cfg", folder / "links" / "host.cfg");
            break;
        case Setup::CharacterDevice:
            // The null device's numbers, in a folder of the test's own.
            ASSERT_EQ(mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        case Setup::Fifo:
            ASSERT_EQ(mkfifo(file.c_str(), 0666), 0);
            break;
        case Setup::ReadOnlyFolder:
            fs::create_directories(folder / "ro");
            writeFile(folder / "ro" / "host.cfg", c.before);
            fs::permissions(folder / "ro", fs::perms(0555));
            break;
    }
}

fs::path settingsPath(const SettingsCase& c) {
    switch (c.setup) {
        case Setup::ReadOnlyFolder:
            return fs::path("ro") / "host.cfg";
        case Setup::SymlinkInAnotherFolder:
            return fs::path("links") / "host.cfg";
        default:
            return "host.cfg";
    }
}

TEST(SettingsFile, KeepsWhatThePlayerWroteAndNeverOverwritesWhatItCannotRead) {
    const std::string mine =
        "# my settings\r\n\r\ncvar boost_power 1 \"How hard\"\r\ngame freeplay\r\n"
        "bind x \"jump\"\r\nbind y \"duck\"\r\nboost_power 2\r\n  aCommand1   \"old\"  \r\n"
        "trace on\r\n";
    const std::string header = std::string(host_program::kSettingsHeader) + "\n";
    const SettingsCase cases[] = {
        {"comments, blank lines, commands, unknown lines and CRLF stay; the value changes",
         Setup::RegularFile,
         mine,
         0,
         {"host.cfg: 2 lines wait for a plug-in to register the command or variable they start "
          "with: line 5 (bind), line 6 (bind)"},
         "# my settings\r\n\r\ncvar boost_power 1 \"How hard\"\r\ngame freeplay\r\n"
         "bind x \"jump\"\r\nbind y \"duck\"\r\nboost_power 2\r\n  aCommand1   \"boost_power "
         "2*lt\"  \r\ntrace on\r\n" +
             savedLines(nullptr, "", "\r\n"),
         ""},
        {"a file that cannot be read stays; the session's settings go beside it",
         Setup::Unreadable,
         "aCommand1 \"precious\"\n",
         1,
         {"error: host.cfg: cannot read it: Permission denied; this run leaves the file as it is "
          "and saves its settings to host.cfg.session",
          "settings saved to host.cfg.session (host.cfg is left as it was)"},
         "",
         header + savedLines("boost_power 2*lt", "", "\n")},
        {"a quote left open: the line is named, the file stays, the settings go beside it",
         Setup::RegularFile,
         "echo first\naCommand1 \"cut off\naCommand2 \"lt\"\n",
         1,
         {"error: host.cfg:2: a double quote is left open, so the line is not run",
          "error: host.cfg: holds lines that cannot be parsed; this run leaves the file as it is"},
         "",
         header + savedLines("boost_power 2*lt", "lt", "\n")},
        {"a line over the length limit: named, and the file stays",
         Setup::RegularFile,
         "aCommand1 \"" + std::string(2 * 1024 * 1024, 'x') + "\"\n",
         1,
         {"error: host.cfg:1: the line is longer than 1048576 bytes (1 MiB)"},
         "",
         header + savedLines("boost_power 2*lt", "", "\n")},
        {"quit in the file is refused with its line, and kept",
         Setup::RegularFile,
         "echo before\nquit\necho after\n",
         1,
         {"before\n", "error: host.cfg:2: quit and exit are not run from the settings file",
          "after\n"},
         "echo before\nquit\necho after\n" + savedLines("boost_power 2*lt", "", "\n"),
         ""},
        {"a symbolic link: its target is replaced, in its own folder, with its mode",
         Setup::Symlink,
         "aCommand1 \"old\"\n",
         0,
         {},
         "aCommand1 \"boost_power 2*lt\"\n" + savedLines(nullptr, "", "\n"),
         ""},
        {"a relative link in another folder: its target is found from the link's folder",
         Setup::SymlinkInAnotherFolder,
         "aCommand1 \"old\"\n",
         0,
         {},
         "aCommand1 \"boost_power 2*lt\"\n" + savedLines(nullptr, "", "\n"),
         ""},
        {"a character device is refused and left alone",
         Setup::CharacterDevice,
         "",
         2,
         {"error: the settings file host.cfg is a character device, not a regular file; the "
          "host leaves it alone"},
         "",
         ""},
        {"a FIFO is refused and left alone",
         Setup::Fifo,
         "",
         2,
         {"error: the settings file host.cfg is a FIFO, not a regular file"},
         "",
         ""},
        {"a save that fails names the file and why, keeps the file, and fails the run",
         Setup::ReadOnlyFolder,
         "aCommand1 \"old\"\n",
         1,
         {"error: cannot save the settings to ro/host.cfg: cannot make a new file in ro: "
          "Permission denied; the file is left as it was"},
         "",
         ""},
    };
    const Sandbox sandbox;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup == Setup::CharacterDevice && geteuid() != 0) {
            continue;  // making a device node takes root
        }
        const fs::path folder = sandbox.caseFolder("case");
        prepare(folder, c);
        writeFile(folder / "script.txt", kScript);
        writeFile(folder / "set.txt", kScript);
        handOver(folder);
        // The script runs only after a clean start; --exec sets the value
        // either way, so the session has settings of its own to save.
        const HostRun run =
            sandbox.run(folder, {"--config", settingsPath(c).string(), "--load", "stickweaver",
                                 "--exec", "set.txt", "--script", "script.txt"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const auto& text : c.outputHolds) {
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }

        const fs::path file = folder / settingsPath(c);
        const fs::file_status status = fs::symlink_status(file);
        switch (c.setup) {
            case Setup::CharacterDevice:
                EXPECT_EQ(status.type(), fs::file_type::character);
                break;
            case Setup::Fifo:
                EXPECT_EQ(status.type(), fs::file_type::fifo);
                break;
            case Setup::Symlink:
            case Setup::SymlinkInAnotherFolder:
                EXPECT_EQ(status.type(), fs::file_type::symlink);
                EXPECT_EQ(readFile(folder / "real" / "target.cfg"), c.after);
                EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
                EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), {}), 1)
                    << "nothing but the target is left in its folder";
                break;
            case Setup::Unreadable:
                EXPECT_EQ(status.permissions(), fs::perms::none);
                fs::permissions(file, fs::perms(0600));
                EXPECT_EQ(readFile(file), c.before);
                break;
            default:
                EXPECT_EQ(status.type(), fs::file_type::regular);
                EXPECT_EQ(readFile(file), c.after.empty() ? c.before : c.after);
                break;
        }
        if (c.beside.empty()) {
            EXPECT_FALSE(fs::exists(folder / "host.cfg.session"));
        } else {
            EXPECT_EQ(readFile(folder / "host.cfg.session"), c.beside);
        }
        EXPECT_FALSE(fs::exists(folder.parent_path() / "real")) << "nothing made beside the case";
        if (c.setup == Setup::ReadOnlyFolder) {
            fs::permissions(folder / "ro", fs::perms(0755));
        }
    }
}

// A second run on a file it cannot read finds the first run's settings
// beside it: they are the player's work too, so this run saves under a name
// of its own instead of over them.
TEST(SettingsFile, AnEarlierRunsSettingsBesideTheFileAreKept) {
    const Sandbox sandbox;
    const fs::path folder = sandbox.caseFolder("aside_taken");
    const std::string earlier = "aCommand2 \"from the run before\"\n";
    writeFile(folder / "host.cfg", "aCommand1 \"precious\"\n");
    fs::permissions(folder / "host.cfg", fs::perms::none);
    writeFile(folder / "host.cfg.session", earlier);
    writeFile(folder / "set.txt", kScript);
    writeFile(folder / "script.txt", kScript);
    handOver(folder);
    const HostRun run = sandbox.run(folder, {"--config", "host.cfg", "--load", "stickweaver",
                                             "--exec", "set.txt", "--script", "script.txt"});
    EXPECT_NE(run.output.find("settings saved to host.cfg.session.2 (host.cfg is left as it was)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(folder / "host.cfg.session"), earlier);
    EXPECT_EQ(readFile(folder / "host.cfg.session.2"),
              std::string(host_program::kSettingsHeader) + "\n" +
                  savedLines("boost_power 2*lt", "", "\n"));
}

// Two runs: the second changes nothing, so the file comes out byte for byte
// as the first left it, and the lines the first kept (the cvar among them)
// let the second start cleanly.
TEST(SettingsFile, ASecondRunChangesNoByte) {
    const Sandbox sandbox;
    const fs::path folder = sandbox.caseFolder("two_runs");
    writeFile(folder / "host.cfg",
              "# mine\r\ncvar boost_power 1\r\n\r\naCommand1 lt\r\nboost_power 2\r\n"
              "stickweaver_LogMode 1.0\r\n");
    writeFile(folder / "script.txt", "boost_power\n");
    handOver(folder);
    const std::vector<std::string> args{"--config",    "host.cfg", "--load",
                                        "stickweaver", "--script", "script.txt"};
    const HostRun first = sandbox.run(folder, args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string afterFirst = readFile(folder / "host.cfg");
    EXPECT_EQ(afterFirst.substr(0, 84),
              "# mine\r\ncvar boost_power 1\r\n\r\naCommand1 lt\r\nboost_power 2\r\n"
              "stickweaver_LogMode 1.0\r\n");
    const HostRun second = sandbox.run(folder, args);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("boost_power = \"2\""), std::string::npos) << second.output;
    EXPECT_EQ(readFile(folder / "host.cfg"), afterFirst);
}

// A file an editor on Windows saved, with a byte-order mark, and a trailing
// comment: the first line is the template's, the comment is no part of a
// value, and the save changes the one value and keeps the mark and the
// comment.
TEST(SettingsFile, AByteOrderMarkAndATrailingCommentAreNoPartOfAnyValue) {
    const Sandbox sandbox;
    const fs::path folder = sandbox.caseFolder("mark_and_comment");
    const std::string mark = "\xef\xbb\xbf";
    writeFile(folder / "host.cfg", mark +
                                       "aCommand1 \"echo lt\"\nstickweaver_LogMode 1\n"
                                       "aCommand2   \"echo third lt\"   // trailing comment\n");
    writeFile(folder / "script.txt",
              "aCommand1\naCommand2\nstickweaver_LogMode\naCommand2 \"echo new one lt\"\n");
    handOver(folder);
    const HostRun run = sandbox.run(
        folder, {"--config", "host.cfg", "--load", "stickweaver", "--script", "script.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* shown : {"aCommand1 = \"echo lt\"", "aCommand2 = \"echo third lt\"",
                              "stickweaver_LogMode = \"1\""}) {
        EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("wait"), std::string::npos) << run.output;
    EXPECT_EQ(readFile(folder / "host.cfg"),
              mark +
                  "aCommand1 \"echo lt\"\nstickweaver_LogMode 1\n"
                  "aCommand2   \"echo new one lt\"   // trailing comment\n" +
                  defaultLinesBut({"aCommand1", "aCommand2", "stickweaver_LogMode"}));
}

// A save that cannot be written whole (here a file size limit of nothing,
// with the limit's signal ignored as a shell may leave it) fails the run,
// says why, and leaves the file as it was: no cut-short file takes its place.
TEST(SettingsFile, ASaveThatCannotBeWrittenWholeFailsAndKeepsTheFile) {
    const Sandbox sandbox;
    const fs::path folder = sandbox.caseFolder("no_room");
    const std::string mine = "# mine\naCommand1 \"old\"\n";
    writeFile(folder / "host.cfg", mine);
    writeFile(folder / "script.txt", "echo ran\n");
    handOver(folder);
    const HostRun run = sandbox.run(folder, {"--config", "host.cfg", "--script", "script.txt"},
                                    "trap '' XFSZ; ulimit -f 0");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: cannot save the settings to host.cfg: cannot write "
                              "host.cfg.new-"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(": File too large; the file is left as it was\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(folder / "host.cfg"), mine);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2) << "no new file left behind";
}

// A settings file made anew gets the mode any program's new file gets under
// the player's umask, never one open to everyone.
TEST(SettingsFile, ANewFileTakesTheUmask) {
    const Sandbox sandbox;
    for (const auto& [umask, mode] :
         {std::pair{"027", fs::perms(0640)}, {"077", fs::perms(0600)}, {"022", fs::perms(0644)}}) {
        SCOPED_TRACE(umask);
        const fs::path folder = sandbox.caseFolder(std::string("umask_") + umask);
        writeFile(folder / "script.txt", "echo ran\n");
        handOver(folder);
        const HostRun run = sandbox.run(folder, {"--config", "host.cfg", "--script", "script.txt"},
                                        std::string("umask ") + umask);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(fs::status(folder / "host.cfg").permissions(), mode);
    }
}

// Lines waiting for a plug-in run in the file's order when it loads, every
// one of them: of two lines for one variable the later one gives its value.
// One that fails is named by its own file and line, not by the script line
// that loaded the plug-in.
TEST(SettingsFile, WaitingLinesRunInTheirOrderAndFailUnderTheirOwnLine) {
    const Sandbox sandbox;
    const fs::path folder = sandbox.caseFolder("waiting");
    writeFile(folder / "host.cfg",
              "aCommand1 \"first lt\"\necho between\naCommand1 \"second lt\"\n"
              "stickweaver_LogMode banana\n");
    writeFile(folder / "script.txt", "load stickweaver\naCommand1\n");
    handOver(folder);
    const HostRun run =
        sandbox.run(folder, {"--config", "host.cfg", "--keep-going", "--script", "script.txt"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: host.cfg:4: Cannot set stickweaver_LogMode to \"banana\""),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("aCommand1 = \"second lt\"\n"), std::string::npos) << run.output;
    const std::string kept = "aCommand1 \"first lt\"\necho between\naCommand1 \"second lt\"\n";
    EXPECT_EQ(readFile(folder / "host.cfg").rfind(kept, 0), 0U) << readFile(folder / "host.cfg");
}

}  // namespace
