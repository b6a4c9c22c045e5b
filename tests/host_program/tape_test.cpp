// Tapes through the host program as a player runs it: recorded, played back,
// run start to end for a golden file, compared, and refused when damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/interrupts.h"
#include "host_run.h"
#include "simulation/tape_source.h"
#include "stickweaver/templates/controller_values.h"
#include "tape/tape_text.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tmux_session.h"
#endif

namespace fs = std::filesystem;

namespace {

std::vector<std::string> hostArgs(std::vector<std::string> more) {
    std::vector<std::string> args{"--module-dir", HOST_MODULE_DIR};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

HostRun runHost(const fs::path& folder, const std::vector<std::string>& args) {
    return runProgram(HOST_PROGRAM, hostArgs(args), folder);
}

void copyScriptFile(const std::string& name, const fs::path& folder) {
    fs::copy_file(fs::path(HOST_SCRIPTS_DIR) / "files" / name, folder / name,
                  fs::copy_options::overwrite_existing);
}

#if !defined(_WIN32)

bool isInputLogLine(const std::string& line) {
    if (line.rfind("____", 0) == 0) {
        return true;
    }
    for (const sw::ControllerValue& value : sw::kControllerValueTable) {
        if (line.rfind(std::string(value.inputLogLabel) + ": ", 0) == 0) {
            return true;
        }
    }
    return false;
}

// What the plug-in did and read: its deliveries ("[frame N] ...") and its
// input log (the fifteen values it read, each active frame). Everything
// else (the console's own lines) differs between a recording and a playing.
std::vector<std::string> pluginLines(const std::string& output) {
    std::vector<std::string> kept;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[frame ", 0) == 0 || isInputLogLine(line)) {
            kept.push_back(line);
        }
    }
    return kept;
}

constexpr const char* kTemplates =
    "cvar boost_power 0\n"
    "cvar steer_sensitivity 1\n"
    "cvar camera_swivel 0\n"
    "aCommand1 \"boost_power 1+lt*2\"\n"
    "aCommand2 \"steer_sensitivity 2^lslr\"\n"
    "aCommand3 \"camera_swivel rslr*90\"\n"
    "aCommand4 \"echo throttle bt brake lt\"\n"
    "aCommand5 \"echo sticks lsud rsud\"\n"
    "stickweaver_logInputs 1\n";

// Pad moves as a script makes them: every value's ends, still stretches,
// and the controller pulled out and put back. Returns the frames it runs.
std::size_t writeScriptedPlay(std::string& script) {
    std::size_t frames = 0;
    for (int step = 0; step < 40; ++step) {
        const int lt = (step * 37) % 256;
        const int rt = step % 7 == 0 ? 255 : 0;
        const int lx = step % 5 == 0 ? -32768 : (step * 1733) % 65536 - 32768;
        const int ly = step % 6 == 0 ? 32767 : 9000 - step * 450;
        const int rx = -(step * 811) % 32768;
        const int ry = step % 4 == 0 ? 0 : 5001 + step;
        script += "pad triggers 0 " + std::to_string(lt) + " " + std::to_string(rt) + "\n";
        script += "pad sticks 0 " + std::to_string(lx) + " " + std::to_string(ly) + " " +
                  std::to_string(rx) + " " + std::to_string(ry) + "\n";
        const int still = step % 9 == 0 ? 5 : 1;
        script += "frames " + std::to_string(still) + "\n";
        frames += static_cast<std::size_t>(still);
        if (step == 17 || step == 30) {
            script += "pad unplug 0\nframes 3\npad plug 0\n";
            frames += 3;
        }
    }
    return frames;
}

// The tape of a scripted pad, played in another run from a fresh plug-in
// locked to the slot in free play, gives the plug-in the same readings and
// makes the same deliveries, frame by frame; recorded once more while it
// plays, it gives the same tape back. The run of the tape start to end
// (--tape) does the same.
TEST(Tapes, PlayGivesTheRecordedReadingsAndDeliveries) {
    const fs::path folder = freshRunFolder("tape_round_trip");
    writeFile(folder / "templates.cfg", kTemplates);
    std::string record =
        "load stickweaver\nexec templates.cfg\ngame freeplay\ntrace on\npad plug 0\n"
        "stickweaver_ControllerIndex 0\npad record 0 taken.tape\n";
    const std::size_t frames = writeScriptedPlay(record);
    record += "pad record stop\n";
    writeFile(folder / "record.txt", record);
    const HostRun recorded = runHost(folder, {"--script", "record.txt"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

    writeFile(folder / "play.txt",
              "load stickweaver\nexec templates.cfg\ngame freeplay\ntrace on\n"
              "stickweaver_ControllerIndex 0\npad play 0 taken.tape\n"
              "pad record 0 again.tape\nframes " +
                  std::to_string(frames) + "\npad record stop\n");
    const HostRun played = runHost(folder, {"--script", "play.txt"});
    ASSERT_EQ(played.exitCode, 0) << played.output;

    const HostRun wholeTape = runHost(folder, {"--no-config", "--exec", "templates.cfg", "--load",
                                               "stickweaver", "--tape", "taken.tape", "--trace"});
    ASSERT_EQ(wholeTape.exitCode, 0) << wholeTape.output;

    const std::vector<std::string> expected = pluginLines(recorded.output);
    // The recording is no empty one: the plug-in delivered, logged what it
    // read, and lost its controller when it was pulled out.
    ASSERT_GT(expected.size(), 16u * frames);
    EXPECT_NE(recorded.output.find("set stickweaver_ControllerIndex to -1"), std::string::npos);
    EXPECT_EQ(pluginLines(played.output), expected);
    EXPECT_EQ(pluginLines(wholeTape.output), expected);
    EXPECT_EQ(readFile(folder / "again.tape"), readFile(folder / "taken.tape"));
    tape::TapeText taken;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "taken.tape"), taken, damage)) << damage.what;
    EXPECT_EQ(taken.frames, frames);
}

// The run of a tape from start to end is the same bytes every time, so its
// output can be kept as a golden file; golden/tape_run.out is one.
TEST(TapeRunGolden, TwoRunsPrintTheSameBytesAsTheStoredTranscript) {
    const fs::path folder = freshRunFolder("tape_run");
    copyScriptFile("sweep.tape", folder);
    copyScriptFile("sweep.cfg", folder);
    const std::vector<std::string> args = {"--no-config", "--exec",      "sweep.cfg",
                                           "--load",      "stickweaver", "--tape",
                                           "sweep.tape",  "--trace",     "--no-echo"};
    const HostRun first = runHost(folder, args);
    const HostRun second = runHost(folder, args);
    const std::string transcript =
        first.output + "[exit code " + std::to_string(first.exitCode) + "]\n";
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.exitCode, second.exitCode);
    EXPECT_FALSE(fs::exists(folder / "host.cfg"));

    // Without --no-config and with lines waiting on standard input, the same
    // bytes: a tape's run reads neither, and writes no settings file.
    writeFile(folder / "typed.txt", "echo read from standard input\nquit\n");
    std::vector<std::string> noOptOut(args.begin() + 1, args.end());
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfigHome = configHome != nullptr ? configHome : "";
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const HostRun third =
        runProgram(HOST_PROGRAM, hostArgs(noOptOut), folder, folder / "typed.txt");
    if (configHome != nullptr) {
        setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(third.output, first.output);
    EXPECT_EQ(third.exitCode, first.exitCode);
    EXPECT_FALSE(fs::exists(folder / "config")) << "a settings file or its folder was written";

    const fs::path golden = fs::path(HOST_GOLDEN_DIR) / "tape_run.out";
    const char* update = std::getenv("STICKWEAVER_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        writeFile(golden, transcript);
        return;
    }
    EXPECT_EQ(readFile(golden), transcript);
}

// The pipeline's own transcript of a tape (tape_transcript, no host) and the
// module's run of it in the host agree frame by frame: the same slot taken
// and lost, the same lines executed, the same variables set. Both ask the
// one frame what to send; this shows neither tells another story.
TEST(TapeRunGolden, ThePipelinesTranscriptAgreesWithTheModulesRun) {
    const fs::path folder = freshRunFolder("tape_transcript_agrees");
    const fs::path tapeFile = fs::path(PORTABILITY_DIR) / "ordinary_play.tape";
    const HostRun transcript = runProgram(TAPE_TRANSCRIPT, {tapeFile.string()}, folder);
    ASSERT_EQ(transcript.exitCode, 0) << transcript.output;
    std::string templates =
        "cvar boost_power 0\ncvar steer_sensitivity 0\ncvar camera_swivel 0\n"
        "cvar cl_camera_fov 0\ncvar cl_camera_distance 0\n";
    std::vector<std::string> expected;
    std::istringstream in(transcript.output);
    std::string frame;
    for (std::string line; std::getline(in, line);) {
        const std::string heading = "template ";
        if (line.rfind(heading, 0) == 0) {
            const std::size_t colon = line.find(": [");
            templates += "aCommand" + line.substr(heading.size(), colon - heading.size()) + " \"" +
                         line.substr(colon + 3, line.size() - colon - 4) + "\"\n";
        } else if (line.rfind("frame ", 0) == 0) {
            frame = "[frame " + line.substr(6, line.find(':') - 6) + "] stickweaver: ";
            for (const char* change : {"; lost slot", "; took slot "}) {
                if (line.find(change) != std::string::npos) {
                    const std::string index = line.substr(line.rfind(' ') + 1);
                    expected.push_back(frame + "set stickweaver_ControllerIndex to " + index);
                }
            }
        } else if (const std::size_t set = line.find("] delivered, a direct set of ");
                   set != std::string::npos) {
            const std::string rest = line.substr(set + 29);
            expected.push_back(frame + "set " + rest.substr(0, rest.find(' ')));
        } else if (const std::size_t executed = line.find("] delivered, executed");
                   executed != std::string::npos) {
            const std::size_t open = line.find('[');
            expected.push_back(frame + "execute \"" + line.substr(open + 1, executed - open - 1) +
                               "\" (log flag off)");
        }
    }
    writeFile(folder / "templates.cfg", templates);
    fs::copy_file(tapeFile, folder / "play.tape");
    const HostRun run = runHost(folder, {"--no-config", "--exec", "templates.cfg", "--load",
                                         "stickweaver", "--tape", "play.tape", "--trace"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> traced;
    std::istringstream out(run.output);
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("[frame ", 0) != 0) {
            continue;
        }
        // A direct set's value is the host's text of it; the name says enough.
        const std::size_t to = line.find(" to ");
        traced.push_back(line.find("] stickweaver: set ") != std::string::npos &&
                                 line.find("stickweaver_ControllerIndex") == std::string::npos
                             ? line.substr(0, to)
                             : line);
    }
    // Not an empty agreement: every frame of ordinary play delivers.
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(traced, expected);
}

struct DamagedTape {
    const char* name;
    std::string file;     // a path in the run folder, or an absolute one
    std::string content;  // written to file unless empty
    std::string error;    // the error line, after "error: "
};

// A damaged tape is refused at once, naming the file and the line, and
// nothing plays: neither a tape's run nor "pad play" reports success.
TEST(Tapes, DamagedTapesAreRefusedNamingTheFileAndLine) {
    const std::string header = "stickweaver tape 1\nslot 0\nrate 120\n";
    const std::vector<DamagedTape> cases = {
        {"truncated line", "cut.tape", header + "0 0 0 0 0 0\n255 0 -1200",
         "cut.tape:5: the tape ends inside a line, so it was cut short (every line of a "
         "tape ends in a line end)"},
        {"out-of-range value", "range.tape", header + "0 0 0 0 0 0\n= 20\n128 0 40000 0 0 0\n",
         "range.tape:6: LX must be a whole number from -32768 to 32767, not '40000'"},
        {"wrong version", "future.tape", "stickweaver tape 2\nslot 0\nrate 120\n0 0 0 0 0 0\n",
         "future.tape:1: the tape is version 2; this program reads version 1"},
        {"binary junk", "junk.tape", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "junk.tape:1: not a tape: a tape's first line is 'stickweaver tape 1', not "
         "'\\x89PNG'"},
        {"a folder", "folder.tape", "",
         "cannot play the tape folder.tape: it is a folder, not a tape"},
        {"endless input", "/dev/zero", "",
         "/dev/zero:1: the line is longer than 1048576 bytes (1 MiB), the longest line "
         "the host reads"},
    };
    const fs::path folder = freshRunFolder("damaged_tapes");
    copyScriptFile("sweep.cfg", folder);
    fs::create_directory(folder / "folder.tape");
    for (const DamagedTape& damaged : cases) {
        if (!damaged.content.empty()) {
            writeFile(folder / damaged.file, damaged.content);
        }
        const HostRun run = runHost(folder, {"--no-config", "--exec", "sweep.cfg", "--load",
                                             "stickweaver", "--tape", damaged.file, "--trace"});
        EXPECT_EQ(run.exitCode, 2) << damaged.name << "\n" << run.output;
        EXPECT_NE(run.output.find("error: " + damaged.error + "\n"), std::string::npos)
            << damaged.name << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("[frame"), std::string::npos) << damaged.name;

        writeFile(folder / "play.txt", "load stickweaver\npad play 0 " + damaged.file + "\npads\n");
        const HostRun script = runHost(folder, {"--keep-going", "--script", "play.txt"});
        EXPECT_EQ(script.exitCode, 1) << damaged.name << "\n" << script.output;
        // A folder has no line of its own: the error names the script's.
        EXPECT_NE(script.output.find(damaged.error + "\n"), std::string::npos)
            << damaged.name << "\n"
            << script.output;
        EXPECT_NE(script.output.find("no controller connected"), std::string::npos)
            << damaged.name << "\n"
            << script.output;
    }
}

// A tape read as it plays (from a pipe) that turns out damaged stops at its
// bad line, and the run says it failed.
TEST(Tapes, ATapeFromAPipeThatBreaksMidwayFailsTheRun) {
    const fs::path folder = freshRunFolder("tape_from_a_pipe");
    copyScriptFile("sweep.cfg", folder);
    const fs::path pipe = folder / "pipe.tape";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&pipe] {
        writeFile(pipe,
                  "stickweaver tape 1\nslot 2\nrate 120\n0 0 0 0 0 0\n255 0 0 0 0 0\n"
                  "= 3\n255 0 0 0 0 0 oops\n");
    });
    const HostRun run = runHost(folder, {"--no-config", "--exec", "sweep.cfg", "--load",
                                         "stickweaver", "--tape", "pipe.tape", "--trace"});
    writer.join();
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("playing pipe.tape into slot 2: its length unknown"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[frame 2] stickweaver: set boost_power to 3\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: pipe.tape:7: a frame is LT RT LX LY RX RY (six whole "
                              "numbers), '-' for no controller or '= N' for N more of the frame "
                              "before; this line has more than six values\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("ended after"), std::string::npos) << run.output;
}

// True once the program has ended, without reaping it (RunningProgram does).
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Sends Ctrl-C until the program ends: one that comes just before a read
// starts to wait is seen only by the next.
void interruptUntilItEnds(const RunningProgram& program) {
    while (!hasEnded(program.pid())) {
        program.signal(SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A tape's run, or a comparison, that waits for a pipe to say anything ends
// at Ctrl-C, with the exit code of Ctrl-C, not that of a damaged tape.
TEST(Tapes, CtrlCEndsATapeRunThatWaitsOnAPipe) {
    const fs::path folder = freshRunFolder("tape_pipe_waits");
    const fs::path pipe = folder / "pipe.tape";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--tape", "pipe.tape"},
          std::vector<std::string>{"--compare", "a.cfg", "b.cfg", "--tape", "pipe.tape"}}) {
        std::vector<std::string> command{HOST_PROGRAM, "--module-dir", HOST_MODULE_DIR,
                                         "--no-config"};
        command.insert(command.end(), args.begin(), args.end());
        RunningProgram host(command, folder);
        // The pipe opens for writing without waiting once the host reads it.
        int writer = -1;
        while (writer < 0 && !hasEnded(host.pid())) {
            writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GE(writer, 0) << args[0] << "\n" << host.output();
        interruptUntilItEnds(host);
        close(writer);
        EXPECT_EQ(host.wait(), 130) << args[0] << "\n" << host.output();
        EXPECT_EQ(host.output(), "error: pipe.tape:1: Ctrl-C stopped the reading of the tape\n")
            << args[0];
    }
}

// A long tape is read through before it plays; Ctrl-C stops that at once
// rather than after the millionth line.
TEST(Tapes, CtrlCStopsTheReadingThroughOfALongTape) {
    const fs::path folder = freshRunFolder("tape_read_through");
    constexpr int kFrames = 1'000'000;
    {
        std::ofstream tapeFile(folder / "long.tape", std::ios::binary);
        tapeFile << "stickweaver tape 1\nslot 0\nrate 120\n";
        for (int frame = 0; frame < kFrames; ++frame) {
            tapeFile << frame % 256 << " 0 0 0 0 0\n";
        }
    }
    RunningProgram host(
        {HOST_PROGRAM, "--module-dir", HOST_MODULE_DIR, "--no-config", "--script", "-"}, folder);
    host.send("pad play 0 long.tape\n");
    ASSERT_TRUE(host.waitFor("> pad play 0 long.tape\n")) << host.output();
    interruptUntilItEnds(host);
    EXPECT_EQ(host.wait(), 130) << host.output();
    const std::string said = "error: long.tape:";
    const std::size_t at = host.output().find(said);
    ASSERT_NE(at, std::string::npos) << host.output();
    const std::size_t line = std::stoul(host.output().substr(at + said.size()));
    EXPECT_LT(line, kFrames + 3u) << host.output();
    EXPECT_NE(host.output().find(": Ctrl-C stopped the reading of the tape\n", at),
              std::string::npos)
        << host.output();
}

// A Ctrl-C waiting to be taken, as the handlers the host installs leave it;
// the test process gets its own handlers back after.
class PendingCtrlC {
public:
    PendingCtrlC() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], nullptr, &saved_[i]);
        }
        host_program::catchInterrupts();
        std::raise(SIGINT);
    }
    PendingCtrlC(const PendingCtrlC&) = delete;
    PendingCtrlC& operator=(const PendingCtrlC&) = delete;
    ~PendingCtrlC() {
        host_program::takeInterrupt();
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &saved_[i], nullptr);
        }
    }

private:
    static constexpr std::array<int, 6> kSignals{SIGINT,  SIGTERM, SIGHUP,
                                                 SIGQUIT, SIGPIPE, SIGCONT};
    std::array<struct sigaction, 6> saved_{};
};

// A tape read through before it plays ends where the file ends: a Ctrl-C
// that comes as it plays its last frame (meant for the console) does not
// make a whole tape a broken one.
TEST(TapeSource, AFileReadThroughEndsWholeWhateverCtrlCSays) {
    const fs::path folder = freshRunFolder("tape_source_end");
    writeFile(folder / "short.tape", "stickweaver tape 1\nslot 0\nrate 120\n1 0 0 0 0 0\n= 2\n");
    std::vector<std::string> errors;
    host_program::ConsoleOutput output;
    output.setWriter([&errors](std::string_view line, bool isError) {
        if (isError) {
            errors.emplace_back(line);
        }
    });
    std::string err;
    auto source = host_program::TapeSource::open((folder / "short.tape").string(), output, &err);
    ASSERT_NE(source, nullptr) << err;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(source->hasNext());
        source->next();
    }
    const PendingCtrlC ctrlC;
    EXPECT_FALSE(source->hasNext());
    EXPECT_FALSE(source->failed());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

std::vector<std::string> framesPlayed(host_program::TapeSource& source) {
    std::vector<std::string> frames;
    while (source.hasNext()) {
        frames.push_back(tape::frameText(source.next()));
    }
    return frames;
}

// A file is played from the runs its read-through kept, or, with more runs
// than may be kept, read again as it plays: the frames are the same either
// way, and a tape kept whole plays what was checked even when the file
// changes under it after its first 64 KiB have been read.
TEST(TapeSource, PlaysTheSameFramesFromMemoryOrFromTheFile) {
    const fs::path folder = freshRunFolder("tape_source_held");
    const fs::path file = folder / "runs.tape";
    std::string text = "stickweaver tape 1\nslot 0\nrate 120\n# a comment\n\n";
    std::vector<std::string> expected;
    for (int frame = 0; frame < 12'000; ++frame) {
        const std::string line = frame % 7 == 0 ? "-" : std::to_string(frame % 256) + " 0 0 0 0 -1";
        text += line + "\n";
        expected.push_back(line);
        if (frame % 100 == 0) {
            text += "= 2\n";
            expected.insert(expected.end(), 2, line);
        }
    }
    // Each "= N" line is a run of its own.
    const std::size_t runs = 12'000 + 120;
    host_program::ConsoleOutput output;
    for (const std::size_t mostRunsHeld :
         {std::size_t{0}, runs - 1, runs, host_program::TapeSource::kMostRunsHeld}) {
        SCOPED_TRACE("runs held: " + std::to_string(mostRunsHeld));
        writeFile(file, text);
        std::string err;
        auto source = host_program::TapeSource::open(file.string(), output, &err, mostRunsHeld);
        ASSERT_NE(source, nullptr) << err;
        EXPECT_EQ(source->length(), expected.size());
        if (mostRunsHeld >= runs) {
            writeFile(file, std::string(text.size(), '\n'));
        }
        EXPECT_EQ(framesPlayed(*source), expected);
        EXPECT_FALSE(source->failed());
        EXPECT_EQ(source->position(), expected.size());
    }
}

// At the console the loop of frames plays the tape as "frames N" does, one
// tape frame a frame, and a recording taken beside it holds those frames.
TEST(Tapes, TheConsolesOwnFramesPlayATape) {
    if (Tmux::tmuxPath().empty()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const fs::path folder = freshRunFolder("tape_at_the_console");
    copyScriptFile("sweep.tape", folder);
    Tmux tmux;
    ASSERT_TRUE(tmux.start("play", 120, 30, hostCommandIn(folder, "--no-config --rate 1000")));
    tmux.keys("play", {"pad record 1 again.tape", "Enter", "pad play 1 sweep.tape", "Enter"});
    const std::string screen =
        tmux.captureHolding("play", "the tape sweep.tape in slot 1 ended after 11 frames");
    EXPECT_NE(screen.find("playing sweep.tape into slot 1: 11 frames"), std::string::npos)
        << screen;
    tmux.keys("play", {"pad record stop", "Enter", "quit", "Enter"});
    EXPECT_EQ(tmux.exitCode("play"), 0) << tmux.capture("play");
    tape::TapeText played;
    tape::TapeText recorded;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "sweep.tape"), played, damage));
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "again.tape"), recorded, damage))
        << damage.what;
    std::vector<std::string> playedFrames;
    std::vector<std::string> recordedFrames;
    for (const auto& [runs, frames] :
         {std::pair{&played.runs, &playedFrames}, std::pair{&recorded.runs, &recordedFrames}}) {
        for (const tape::TapeRun& run : *runs) {
            frames->insert(frames->end(), run.count, tape::frameText(run.frame));
        }
    }
    // Frames before the tape started show no controller; the tape's eleven
    // follow in order.
    const auto first = std::find_if(recordedFrames.begin(), recordedFrames.end(),
                                    [](const std::string& frame) { return frame != "-"; });
    ASSERT_GE(recordedFrames.end() - first, 11) << readFile(folder / "again.tape");
    EXPECT_EQ(std::vector<std::string>(first, first + 11), playedFrames)
        << readFile(folder / "again.tape");
}

struct RecordOver {
    const char* name;
    std::string command;  // after "pad record 0 "
    bool records;
    std::string says;
};

// Recording never writes over an existing file unless asked to, and even
// then only over a regular file; a link is not a way around it.
TEST(Tapes, RecordingWritesOverNothingUnlessAsked) {
    const fs::path folder = freshRunFolder("record_over");
    const std::string kept = "a file of the player's own\n";
    writeFile(folder / "mine.txt", kept);
    fs::create_directory(folder / "folder");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("mine.txt", folder / "link");
    fs::create_symlink("nowhere.tape", folder / "dangling");
    const std::vector<RecordOver> cases = {
        {"an existing file", "mine.txt", false,
         "cannot record to mine.txt: it exists already; say 'overwrite' after the file name to "
         "record over it"},
        {"a link to one", "link", false, "cannot record to link: it exists already"},
        {"a link to nothing", "dangling", false, "cannot record to dangling: it exists already"},
        {"a folder, asked", "folder overwrite", false,
         "cannot record to folder: it exists and is not a regular file"},
        {"a FIFO, asked", "fifo overwrite", false,
         "cannot record to fifo: it exists and is not a regular file"},
        {"a new file", "new.tape", true, "recording slot 0 to new.tape"},
        {"an existing file, asked", "mine.txt overwrite", true, "recording slot 0 to mine.txt"},
    };
    for (const RecordOver& over : cases) {
        writeFile(folder / "record.txt",
                  "pad record 0 " + over.command + "\nframes 2\npad record stop\n");
        const HostRun run = runHost(folder, {"--script", "record.txt"});
        EXPECT_EQ(run.exitCode, over.records ? 0 : 1) << over.name << "\n" << run.output;
        EXPECT_NE(run.output.find(over.says), std::string::npos) << over.name << "\n" << run.output;
        if (!over.records) {
            EXPECT_EQ(readFile(folder / "mine.txt"), kept) << over.name;
            EXPECT_FALSE(fs::exists(folder / "nowhere.tape")) << over.name;
        }
    }
    tape::TapeText recorded;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "mine.txt"), recorded, damage)) << damage.what;
    EXPECT_EQ(recorded.frames, 2u);
    EXPECT_EQ(tape::frameText(recorded.runs.front().frame), "-");
}

// Each frame is in the file as soon as it is taken: a host killed without
// warning leaves a whole tape of every frame it ran.
TEST(Tapes, AKilledHostLeavesAWholeTapeOfEveryFrameItRan) {
    const fs::path folder = freshRunFolder("record_killed");
    RunningProgram host({HOST_PROGRAM, "--module-dir", HOST_MODULE_DIR, "--script", "-"}, folder);
    host.send(
        "pad plug 0\npad record 0 taken.tape\npad triggers 0 10 0\nframes 3\n"
        "pad sticks 0 1 2 3 4\nframes 1\npad unplug 0\nframes 2\necho ran 6\n");
    ASSERT_TRUE(host.waitFor("ran 6\n")) << host.output();
    host.signal(SIGKILL);
    EXPECT_EQ(host.wait(), 128 + SIGKILL);
    tape::TapeText taken;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "taken.tape"), taken, damage))
        << damage.line << ": " << damage.what;
    EXPECT_EQ(taken.frames, 6u);
    ASSERT_EQ(taken.runs.size(), 5u);
    EXPECT_EQ(tape::frameText(taken.runs[0].frame), "10 0 0 0 0 0");
    EXPECT_EQ(taken.runs[1].count, 2u);
    EXPECT_EQ(tape::frameText(taken.runs[2].frame), "10 0 1 2 3 4");
    EXPECT_EQ(tape::frameText(taken.runs[3].frame), "-");
    EXPECT_EQ(taken.runs[4].count, 1u);
}

// The comparison of two sets of templates on one tape shows the frames in
// which their deliveries differ, and its exit code says whether they do.
TEST(TapeCompare, ShowsTheFramesThatDifferAndSaysSoInItsExitCode) {
    const fs::path folder = freshRunFolder("tape_compare");
    copyScriptFile("sweep.tape", folder);
    copyScriptFile("sweep.cfg", folder);
    writeFile(folder / "doubled.cfg",
              "cvar boost_power 0\naCommand1 \"boost_power 1+lt*4\"\n"
              "aCommand2 \"echo steer lslr\"\naCommand3 \"echo brake lt\"\n");
    const HostRun differ =
        runHost(folder, {"--compare", "sweep.cfg", "doubled.cfg", "--tape", "sweep.tape"});
    EXPECT_EQ(differ.exitCode, 1) << differ.output;
    EXPECT_EQ(differ.output,
              "  sweep.cfg                                | doubled.cfg\n"
              "frame 1: pad 0 0 0 0 0 0\n"
              "                                           > execute \"echo brake 0.0000\" (log "
              "flag off)\n"
              "frame 2: pad 128 0 0 0 0 0\n"
              "  set boost_power to 2.004                 | set boost_power to 3.008\n"
              "                                           > execute \"echo brake 0.5020\" (log "
              "flag off)\n"
              "frame 5: pad 255 0 0 0 0 0\n"
              "  set boost_power to 3                     | set boost_power to 5\n"
              "                                           > execute \"echo brake 1.0000\" (log "
              "flag off)\n"
              "frame 11: pad 0 0 0 0 0 0\n"
              "                                           > execute \"echo brake 0.0000\" (log "
              "flag off)\n"
              "sweep.cfg and doubled.cfg differ in 4 of 11 frames\n");

    const HostRun same =
        runHost(folder, {"--compare", "sweep.cfg", "sweep.cfg", "--tape", "sweep.tape"});
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_EQ(same.output, "");

    writeFile(folder / "broken.tape", "stickweaver tape 1\nslot 0\nrate 120\n1 2 3\n");
    const HostRun broken =
        runHost(folder, {"--compare", "sweep.cfg", "doubled.cfg", "--tape", "broken.tape"});
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(broken.output.find("error: broken.tape:4: "), std::string::npos) << broken.output;

    const HostRun missing =
        runHost(folder, {"--compare", "sweep.cfg", "none.cfg", "--tape", "sweep.tape"});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("error: exec none.cfg: cannot open it"), std::string::npos)
        << missing.output;
}

#else

// The Windows build reads the system's XInput and has no virtual pads: a
// tape cannot play there, but a slot can still be recorded.
TEST(Tapes, WindowsRecordsButRefusesToPlay) {
    const fs::path folder = freshRunFolder("tapes_on_windows");
    copyScriptFile("sweep.tape", folder);
    writeFile(folder / "tapes.txt",
              "pad record 0 taken.tape\nframes 2\npad record stop\npad play 0 sweep.tape\n");
    const HostRun script = runHost(folder, {"--script", "tapes.txt"});
    EXPECT_EQ(script.exitCode, 1) << script.output;
    EXPECT_NE(script.output.find("error: tapes.txt:4: tapes play into virtual pads"),
              std::string::npos)
        << script.output;
    tape::TapeText taken;
    tape::TapeDamage damage;
    ASSERT_TRUE(tape::readTapeText(readFile(folder / "taken.tape"), taken, damage)) << damage.what;
    EXPECT_EQ(taken.frames, 2u);

    const HostRun run = runHost(folder, {"--tape", "sweep.tape"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("error: --tape plays into a virtual pad"), std::string::npos)
        << run.output;
}

#endif

}  // namespace
