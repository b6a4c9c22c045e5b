#include "console/completion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "host_run.h"
#include "terminal/history_file.h"
#include "terminal/line_history.h"

namespace host_program {
namespace {

namespace fs = std::filesystem;

struct CompletionCase {
    const char* what;
    std::string beforeCursor;
    std::string insert;
    std::vector<std::string> choices;
};

// Runs in a folder of its own, so the file names are the test's.
TEST(Completion, CompletesCommandsVariablesFilesAndModules) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "completion";
    fs::remove_all(folder);
    fs::create_directories(folder / "scripts" / "deeper");
    fs::create_directories(folder / "modules");
    writeFile(folder / "setup.txt", "");
    writeFile(folder / "settings.cfg", "");
    writeFile(folder / "scripts" / "demo.txt", "");
    writeFile(folder / ".hidden", "");
    writeFile(folder / "modules" / "stickweaver.so", "");
    writeFile(folder / "modules" / "notes.txt", "");
    const fs::path before = fs::current_path();
    fs::current_path(folder);

    CompletionSources sources;
    sources.commandsAndVariables = {"exec",
                                    "exit",
                                    "explain",
                                    "echo",
                                    "aCommand1",
                                    "aCommand2",
                                    "load",
                                    "stickweaver_LogMode",
                                    "stickweaver_logInputs"};
    sources.moduleFolder = folder / "modules";
    sources.moduleExtension = ".so";
    const CompletionCase cases[] = {
        {"a command by its start", "exp", "lain ", {}},
        {"several commands: their common start", "ex", "", {"exec", "exit", "explain"}},
        {"a variable", "aCommand", "", {"aCommand1", "aCommand2"}},
        {"the common start first", "stickweaver_L", "ogMode ", {}},
        {"a command after ';'", "echo hi; exp", "lain ", {}},
        {"nothing fits", "zzz", "", {}},
        {"a file after exec", "exec setu", "p.txt ", {}},
        {"several files after exec: their common start", "exec se", "t", {}},
        {"several files after exec", "exec set", "", {"settings.cfg", "setup.txt"}},
        {"a folder keeps its slash and no blank", "exec scr", "ipts/", {}},
        {"a file in a folder", "exec scripts/de", "", {"scripts/deeper/", "scripts/demo.txt"}},
        {"hidden files only when asked for", "exec .h", "idden ", {}},
        {"a module by its bare name after load", "load stick", "weaver ", {}},
        {"no file names for other commands", "echo se", "", {}},
        {"no names past the second word", "exec setup.txt x", "", {}},
        {"a quoted file name", "exec \"setu", "p.txt ", {}},
        {"a tape to play", "pad play 0 setu", "p.txt ", {}},
        {"a tape to record", "pad record 3 scripts/dem", "o.txt ", {}},
        {"no file for the slot", "pad play se", "", {}},
        {"no file after the tape", "pad record 0 setup.txt se", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Completion completion = completeWord(c.beforeCursor, sources);
        EXPECT_EQ(completion.insert, c.insert);
        EXPECT_EQ(completion.choices, c.choices);
    }
    fs::current_path(before);
}

// Tab lists file names, which are anyone's bytes, straight to the terminal.
TEST(Completion, ListsChoicesWithTheirBytesEscaped) {
    EXPECT_EQ(listedChoices({"mod\x1b]0;PWNED\x07.so", "caf\xc3\xa9.so", "plain.so"}),
              "mod\\x1b]0;PWNED\\x07.so  caf\xc3\xa9.so  plain.so  ");
}

TEST(HistoryFile, ReadsPlainAndLibeditLinesAndLeavesOutTooLongOnes) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "history_file";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ConsoleOutput output;
    std::vector<std::string> printed;
    output.setWriter([&printed](std::string_view line, bool) { printed.emplace_back(line); });

    writeFile(folder / "plain",
              "echo one\n\n" + std::string(kMaxLineLength + 1, 'x') + "\necho  two\\040\n");
    EXPECT_EQ(readHistory(folder / "plain", output),
              (std::vector<std::string>{"echo one", "echo  two\\040"}));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(
        printed[0].rfind("error: " + (folder / "plain").string() + ":3: the line is longer", 0), 0u)
        << printed[0];

    writeFile(folder / "libedit", "_HiStOrY_V2_\necho\\040a\\\\b\nexplain\\0401\n");
    EXPECT_EQ(readHistory(folder / "libedit", output),
              (std::vector<std::string>{"echo a\\b", "explain 1"}));

    std::string longFile;
    for (std::size_t i = 0; i < kHistoryLength + 3; ++i) {
        longFile += "echo " + std::to_string(i) + "\n";
    }
    writeFile(folder / "long", longFile);
    const std::vector<std::string> newest = readHistory(folder / "long", output);
    ASSERT_EQ(newest.size(), kHistoryLength);
    EXPECT_EQ(newest.front(), "echo 3");
    EXPECT_EQ(newest.back(), "echo " + std::to_string(kHistoryLength + 2));

    writeHistory(folder / "written", {"echo a", "quit"}, output);
    EXPECT_EQ(readFile(folder / "written"), "echo a\nquit\n");
    EXPECT_TRUE(readHistory(folder / "missing", output).empty());
    EXPECT_EQ(printed.size(), 1u);
}

}  // namespace
}  // namespace host_program
