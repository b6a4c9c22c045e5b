// stickweaver-host --check FILE: the settings file's templates checked
// without running the file, each finding pointing at its line and column.
#include "settings_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host_run.h"

namespace host_program {
namespace {

namespace fs = std::filesystem;

struct Checked {
    int exitCode = -1;
    std::vector<std::string> out;     // standard output
    std::vector<std::string> errors;  // standard error
};

// A file in a fresh folder of its own; more files go beside it with writeBeside.
fs::path writeFile(const std::string& folder, const std::string& name, const std::string& text) {
    const fs::path path = freshRunFolder("check/" + folder) / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

fs::path writeBeside(const fs::path& file, const std::string& name, const std::string& text) {
    const fs::path path = file.parent_path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

Checked check(const fs::path& file, const std::optional<fs::path>& known = std::nullopt) {
    Checked checked;
    ConsoleOutput output;
    output.setWriter([&checked](std::string_view line, bool isError) {
        (isError ? checked.errors : checked.out).emplace_back(line);
    });
    checked.exitCode = checkSettingsFile(
        file.string(), known ? std::optional<std::string>(known->string()) : std::nullopt, output);
    return checked;
}

// "FILE:LINE:COLUMN: warning: NAME" of each finding, the file left out.
std::vector<std::string> places(const Checked& checked, const fs::path& file) {
    std::vector<std::string> out;
    for (const std::string& line : checked.out) {
        const std::string prefix = file.string() + ":";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        const std::size_t nameEnd = line.find(": ", line.find("warning: ") + 9);
        out.push_back(line.substr(prefix.size(), nameEnd - prefix.size()));
    }
    return out;
}

// The last line that sets a slot counts; a quoted and an unquoted value both
// point at the file's own columns; a comment accepts a named finding; two
// slots setting one variable are a finding; nothing is run.
TEST(SettingsCheck, FindingsPointAtTheFilesLineAndColumn) {
    const fs::path file = writeFile("columns", "host.cfg",
                                    "# settings\n"
                                    "stickweaver_LogMode 0\n"
                                    "aCommand1 \"boost_power lt*1e3\"\n"
                                    "# check: accept power-left\n"
                                    "aCommand2 \"boost_power 2^3^2*lt\"\n"
                                    "aCommand3 echo   lt*1,5\n"
                                    "aCommand4 \"boost_power lt2\"\n"
                                    "aCommand4 \"steer lslr\"\n"
                                    "exec no_such_file.cfg\n");
    const Checked checked = check(file);
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(checked.errors.empty());
    EXPECT_EQ(places(checked, file),
              (std::vector<std::string>{"3:28: warning: exponent", "5:12: warning: same-variable",
                                        "6:22: warning: decimal-comma"}));
}

TEST(SettingsCheck, AFileWithoutTrapsHasNoFindingsAndSucceeds) {
    const fs::path file = writeFile("clean", "host.cfg",
                                    "aCommand1 \"boost_power 1+lt*2\"\n"
                                    "aCommand2 \"steer_sensitivity 2^lslr\"\r\n"
                                    "aCommand3 \"\"\n");
    const Checked checked = check(file);
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_TRUE(checked.out.empty());
    EXPECT_TRUE(checked.errors.empty());
}

TEST(SettingsCheck, AFileThatCannotBeReadOrParsedIsAnErrorWithCodeTwo) {
    const fs::path missing = freshRunFolder("check/missing") / "none.cfg";
    const Checked unread = check(missing);
    EXPECT_EQ(unread.exitCode, 2);
    ASSERT_EQ(unread.errors.size(), 1u);
    EXPECT_NE(unread.errors[0].find("cannot open " + missing.string()), std::string::npos)
        << unread.errors[0];

    const fs::path file = writeFile("quote", "host.cfg", "aCommand1 \"boost_power lt\n");
    const Checked unparsed = check(file);
    EXPECT_EQ(unparsed.exitCode, 2);
    ASSERT_EQ(unparsed.errors.size(), 1u);
    EXPECT_EQ(unparsed.errors[0], "error: " + file.string() +
                                      ":1: unterminated quote: the host runs nothing of "
                                      "this line");
}

// Only with the known variables does a name count as unknown, and a value the
// host would clamp is a finding only where the variable's limits are known.
TEST(SettingsCheck, KnownVariablesNameUnknownTargetsAndValuesTheHostWouldChange) {
    const std::string settings =
        "aCommand1 \"boost_powr lt\"\n"
        "aCommand2 \"boost_power lt*2\"\n";
    const fs::path file = writeFile("known", "host.cfg", settings);
    const fs::path known = writeBeside(file, "game.txt", "# the game's\nboost_power:float:0..1\n");
    EXPECT_EQ(places(check(file, known), file),
              (std::vector<std::string>{"1:12: warning: unknown-variable",
                                        "2:24: warning: host-clamps"}));
    const Checked unknownNames = check(file);
    EXPECT_EQ(unknownNames.exitCode, 0);
    EXPECT_TRUE(unknownNames.out.empty());

    const fs::path bad = writeBeside(file, "bad.txt", "boost_power:float:x..1\n");
    const Checked refused = check(file, bad);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.errors.size(), 1u);
}

}  // namespace
}  // namespace host_program
