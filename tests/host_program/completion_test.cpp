/*
 * Checks Tab completion, the escaped listing of its choices, the reading and writing of the
 * history file, and the telling of plug-in modules from other files by their bytes. Each test that
 * needs files deletes and rebuilds a folder of its own under HOST_RUNS_DIR, so nothing from an
 * earlier run can match. The built libraries come from HOST_MODULE_DIR, because completion after
 * load and moduleFileKind both depend on what a file holds and not just on its name. The table
 * tests put each row's description in the trace, so a failure names its row.
 */
#include "console/completion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "host_run.h"
#include "plugins/module_file.h"
#include "plugins/module_loader.h"
#include "terminal/history_file.h"
#include "terminal/line_history.h"

namespace host_program {
namespace {

namespace fs = std::filesystem;

// The host SDK's own library, which sits beside the modules and is none.
#if defined(_WIN32)
const std::string kSdkLibrary = "pluginsdk";
#else
const std::string kSdkLibrary = "libpluginsdk";
#endif

// insert is only what Tab adds after beforeCursor, not the whole word: "exp" gives "lain ". No row
// expects both an insertion and choices, since the choices are listed once there is nothing more
// to add.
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
    // setup.txt and settings.cfg share "set" and no more, so "se" grows by "t" and "set" lists
    // both.
    writeFile(folder / "setup.txt", "");
    writeFile(folder / "settings.cfg", "");
    writeFile(folder / "scripts" / "demo.txt", "");
    writeFile(folder / ".hidden", "");
    // Real libraries: Tab offers only what load takes, a plug-in module.
    const std::string extension = moduleFileExtension();
    for (const std::string& file : {"stickweaver" + extension, kSdkLibrary + extension}) {
        fs::copy_file(fs::path(HOST_MODULE_DIR) / file, folder / "modules" / file);
    }
    // These two must not be offered: notes.txt lacks a module's ending, and the other file has the
    // ending but no bytes, so a check of the name alone would let it through.
    writeFile(folder / "modules" / "notes.txt", "");
    writeFile(folder / "modules" / ("empty" + extension), "");
    // The working folder belongs to the whole process, so it is put back at the end. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach that step.
    const fs::path before = fs::current_path();
    fs::current_path(folder);

    CompletionSources sources;
    // Case counts: stickweaver_L fits stickweaver_LogMode alone, because the other name goes on
    // with a small l.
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
    sources.moduleExtension = extension;
    // A blank at the end of insert marks a finished word. A folder ends in a slash without a
    // blank, so that typing can go on inside it. Choices found along a path carry that path, as
    // "scripts/demo.txt" does.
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
        {"load offers no library that is not a plug-in module",
         "load " + kSdkLibrary.substr(0, 4),
         "",
         {}},
        {"nor a file of the module folder that is no library", "load no", "", {}},
        {"nor an empty file with a module's ending", "load em", "", {}},
        {"nor a file of the working folder for a bare name", "load set", "", {}},
        {"a folder of the working folder leads to a path", "load mod", "ules/", {}},
        {"along a path only the plug-in modules",
         "load modules/",
         "stickweaver" + extension + " ",
         {}},
        {"along a path by their start", "load ./modules/st", "ickweaver" + extension + " ", {}},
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
    // The control bytes 0x1b and 0x07 come out as visible text of four characters each, so the
    // terminal does not act on them, while the two UTF-8 bytes c3 a9 pass unchanged. Two blanks
    // follow each choice, the last one too.
    EXPECT_EQ(listedChoices({"mod\x1b]0;PWNED\x07.so", "caf\xc3\xa9.so", "plain.so"}),
              "mod\\x1b]0;PWNED\\x07.so  caf\xc3\xa9.so  plain.so  ");
}

TEST(HistoryFile, ReadsPlainAndLibeditLinesAndLeavesOutTooLongOnes) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "history_file";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ConsoleOutput output;
    std::vector<std::string> printed;
    // The writer is handed a view, so each line is copied into a string that the checks can read
    // later.
    output.setWriter([&printed](std::string_view line, bool) { printed.emplace_back(line); });

    // The blank line is left out of the history but still counted: the overlong line is the third,
    // and the error names it as 3. With no libedit header the text \040 stays as it is.
    writeFile(folder / "plain",
              "echo one\n\n" + std::string(kMaxLineLength + 1, 'x') + "\necho  two\\040\n");
    EXPECT_EQ(readHistory(folder / "plain", output),
              (std::vector<std::string>{"echo one", "echo  two\\040"}));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(
        printed[0].rfind("error: " + (folder / "plain").string() + ":3: the line is longer", 0), 0u)
        << printed[0];

    // The first line switches decoding on: \040 becomes a blank and a doubled backslash becomes
    // one. The escape takes exactly three digits, so \0401 is a blank followed by the character 1.
    writeFile(folder / "libedit", "_HiStOrY_V2_\necho\\040a\\\\b\nexplain\\0401\n");
    EXPECT_EQ(readHistory(folder / "libedit", output),
              (std::vector<std::string>{"echo a\\b", "explain 1"}));

    std::string longFile;
    // The lines count from 0 and are three too many, so the oldest, 0 to 2, are dropped. That
    // leaves "echo 3" first and kHistoryLength + 2 last.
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
    // Still the one message from the overlong line: neither dropping old lines nor a missing file
    // counts as an error.
    EXPECT_EQ(printed.size(), 1u);
}

// What a file is to the loader, read from its bytes: the built files, and
// damaged copies that must neither crash the reader nor pass as modules.
TEST(ModuleFileKind, TellsPluginModulesFromOtherLibrariesByTheirBytes) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "module_file_kind";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string extension = moduleFileExtension();
    const fs::path built = HOST_MODULE_DIR;
    const std::string module = readFile(built / ("stickweaver" + extension));
    // A copy with eight bytes at offset set to 0xFF.
    const auto damaged = [&](const char* name, std::size_t offset) {
        // Starts from the intact bytes on each call, so one damage never adds to another. The
        // second bound of the loop keeps the writes inside a file that ends before offset + 8.
        std::string bytes = module;
        for (std::size_t i = offset; i < offset + 8 && i < bytes.size(); ++i) {
            bytes[i] = '\xff';
        }
        writeFile(folder / name, bytes);
        return folder / name;
    };
    writeFile(folder / "empty", "");
    writeFile(folder / "text", "aCommand1 \"lt\"\n");
    // The first 200 bytes keep the start of a real library but lose most of what its headers point
    // to.
    writeFile(folder / "cut", module.substr(0, 200));
    // NotAPluginModule is for a library that could be read and has no plug-in record; Unknown is
    // for whatever cannot be read as a library, a missing file included. The damaged copies are
    // written while this table is being built, so they exist before the loop starts.
    const struct {
        const char* what;
        fs::path file;
        ModuleFileKind kind;
    } cases[] = {
        {"the plug-in module", built / ("stickweaver" + extension), ModuleFileKind::PluginModule},
        {"a test module", built / ("hosttest_thrower" + extension), ModuleFileKind::PluginModule},
        {"the host SDK's library", built / (kSdkLibrary + extension),
         ModuleFileKind::NotAPluginModule},
        {"a module built without its record", built / ("hosttest_no_exports" + extension),
         ModuleFileKind::NotAPluginModule},
        {"a file that is no library", built / ("hosttest_not_a_library" + extension),
         ModuleFileKind::Unknown},
        {"an empty file", folder / "empty", ModuleFileKind::Unknown},
        {"a text file", folder / "text", ModuleFileKind::Unknown},
        {"a module cut short", folder / "cut", ModuleFileKind::Unknown},
        {"no file", folder / "missing", ModuleFileKind::Unknown},
#if !defined(_WIN32)
        {"an ELF section table far past the end", damaged("far_table", 0x28),
         ModuleFileKind::Unknown},
        {"an ELF section count and size gone wild", damaged("wild_count", 0x3A),
         ModuleFileKind::Unknown},
#else
        {"a PE header far past the end", damaged("far_header", 0x3C), ModuleFileKind::Unknown},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moduleFileKind(c.file), c.kind);
    }
}

}  // namespace
}  // namespace host_program
