/*
 * Checks how a console line loses its comment. A table of lines goes through withoutComment alone,
 * then whole lines run through a Console on a real HostModel, where a captured output writer and a
 * variable's value show what was left to run. The last step hands a line to the host for a plug-in
 * instead, and there the '//' must survive.
 */
#include "console/line_comment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace host_program {
namespace {

// A '//' cut keeps the blanks in front of it, so "  // note" leaves two blanks, while a line that
// starts with '#' leaves nothing, not even its indent.
TEST(LineComment, OneRuleCutsTheCommentOffALine) {
    const struct {
        const char* what;
        std::string line;
        std::string code;
    } cases[] = {
        {"no comment", "echo a", "echo a"},
        {"'//' after the words, blanks before it kept", "echo a  // b", "echo a  "},
        {"'//' right after a word", "echo a//b", "echo a"},
        {"'//' inside quotes is text", "echo \"a // b\"", "echo \"a // b\""},
        {"'//' after a closed quote, a quote in the comment", "echo \"a\" // \"b", "echo \"a\" "},
        {"a quote left open holds the '//'", "echo \"a // b", "echo \"a // b"},
        {"a line of '//'", "  // note", "  "},
        {"a line of '#'", "  # note", ""},
        {"'#' after words is a word", "echo a # b", "echo a # b"},
        {"one slash is arithmetic", "aCommand1 boost lt/2", "aCommand1 boost lt/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withoutComment(c.line), c.code);
    }
}

// Lines a person writes lose their comment; a plug-in's lines reach the
// host's console as they are.
TEST(LineComment, TheConsoleRunsALineWithoutItsCommentAndAPluginsLineWhole) {
    const auto host = host::HostModel::create();
    const auto variable = host->registerVariable("aCommand1", "", "", {}, true, true);
    ConsoleOutput output;
    std::vector<std::string> printed;
    output.setWriter([&printed](std::string_view line, bool) { printed.emplace_back(line); });
    Console console(host, output);
    // The brackets show where one argument ends, so "a // b" in quotes must come out as one word.
    console.addCommand("echo", "", [&output](const CommandArgs& args, std::string*) {
        std::string words;
        for (const auto& arg : args) {
            words += "[" + arg + "]";
        }
        output.info(words);
        return true;
    });

    EXPECT_TRUE(console.run("aCommand1   \"echo third lt\"   // trailing comment"));
    EXPECT_EQ(variable->value(), "echo third lt");
    EXPECT_TRUE(console.run("echo \"a // b\" c// d"));
    EXPECT_TRUE(console.run("# echo not run"));
    EXPECT_TRUE(console.run("  // echo not run"));
    // The two comment lines return true and print nothing, so the single echo accounts for all the
    // output.
    EXPECT_EQ(printed, std::vector<std::string>{"[a // b][c]"});

    const host::OwnerId plugin = host->addPlugin("p");
    EXPECT_TRUE(host->executeFor(plugin, "aCommand1 x // y"));
    EXPECT_EQ(variable->value(), "x // y");
}

}  // namespace
}  // namespace host_program
