#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host_program {
namespace {

// The file as the host reads it.
std::vector<InputLine> linesOf(const std::string& bytes) {
    LineAssembler assembler;
    assembler.feed(bytes.data(), bytes.size());
    std::vector<InputLine> lines;
    while (auto line = assembler.next()) {
        lines.push_back(std::move(*line));
    }
    if (auto last = assembler.finish()) {
        lines.push_back(std::move(*last));
    }
    return lines;
}

// A line that already gives the value keeps its bytes; compared as text here
// (the host asks the variable, which also knows "1.0" gives "1").
bool sameText(const std::vector<SavedValue>& values, const std::string& name,
              const std::string& text) {
    for (const auto& value : values) {
        if (value.name == name) {
            return value.value == text;
        }
    }
    return false;
}

struct RewriteCase {
    const char* what;
    std::string before;
    std::vector<SavedValue> values;
    std::string after;
};

TEST(SettingsRewrite, ChangesOnlyTheSavedValuesAndKeepsEveryOtherByte) {
    const std::string header = std::string(kSettingsHeader) + "\n";
    const RewriteCase cases[] = {
        {"comments, blank lines, commands and unknown lines stay, in order",
         "# mine\n\ncvar boost_power 1\nbind x \"jump\"\nbind y \"duck\"\naCommand1 \"old\"\n"
         "boost_power 2\ntrace on\n",
         {{"aCommand1", "new lt"}},
         "# mine\n\ncvar boost_power 1\nbind x \"jump\"\nbind y \"duck\"\naCommand1 \"new lt\"\n"
         "boost_power 2\ntrace on\n"},
        {"CRLF line ends stay, and new lines take them",
         "# mine\r\naCommand1 \"old\"\r\n",
         {{"aCommand1", "x"}, {"aCommand2", "y"}},
         "# mine\r\naCommand1 \"x\"\r\naCommand2 \"y\"\r\n"},
        {"the blanks around the value stay",
         "  aCommand1\t old   \n",
         {{"aCommand1", "new"}},
         "  aCommand1\t \"new\"   \n"},
        {"a ';' ending the line's one command stays, and the blanks around it",
         "aCommand1 \"old\";\naCommand2 old ; \n",
         {{"aCommand1", "x"}, {"aCommand2", "y"}},
         "aCommand1 \"x\";\naCommand2 \"y\" ; \n"},
        {"a carriage return at the end of a last line without a line feed stays",
         "aCommand1 \"old\"\r",
         {{"aCommand1", "x"}},
         "aCommand1 \"x\"\r"},
        {"a line that gives the value now is not touched",
         "aCommand1   lt*2\n",
         {{"aCommand1", "lt*2"}},
         "aCommand1   lt*2\n"},
        {"of two lines for a variable the last one counts",
         "aCommand1 \"a\"\naCommand1 \"b\"\n",
         {{"aCommand1", "c"}},
         "aCommand1 \"a\"\naCommand1 \"c\"\n"},
        {"a line of several commands is not rewritten; a line is added",
         "aCommand1 \"a\"; echo hi\n",
         {{"aCommand1", "c"}},
         "aCommand1 \"a\"; echo hi\naCommand1 \"c\"\n"},
        {"a line that only shows the variable is not its line",
         "aCommand1\n",
         {{"aCommand1", "c"}},
         "aCommand1\naCommand1 \"c\"\n"},
        {"a last line without its end gets one before what is added",
         "echo hi",
         {{"aCommand1", "c"}},
         "echo hi\naCommand1 \"c\"\n"},
        {"a last line without its end stays so when rewritten",
         "aCommand1 \"a\"",
         {{"aCommand1", "c"}},
         "aCommand1 \"c\""},
        {"a variable that is not saved keeps its line", "boost_power 2\n", {}, "boost_power 2\n"},
        {"a new file starts with the header", "", {{"aCommand1", ""}}, header + "aCommand1 \"\"\n"},
        {"a value the console cannot read back leaves its line alone",
         "aCommand1 \"old\"\n",
         {{"aCommand1", "say \"hi\""}, {"aCommand2", "a\nb"}},
         "aCommand1 \"old\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRewrite rewrite = rewriteSettings(
            linesOf(c.before), c.values, [&c](const std::string& name, const std::string& text) {
                return sameText(c.values, name, text);
            });
        EXPECT_EQ(rewrite.bytes, c.after);
    }
}

TEST(SettingsRewrite, NamesTheValuesItCannotWrite) {
    const std::vector<SavedValue> values{
        {"aCommand1", "say \"hi\""}, {"aCommand2", "a\rb"}, {"aCommand3", "fine"}};
    const SettingsRewrite rewrite =
        rewriteSettings(linesOf("aCommand1 \"old\"\n"), values,
                        [](const std::string&, const std::string&) { return false; });
    EXPECT_EQ(rewrite.unwritable, (std::vector<std::string>{"aCommand1", "aCommand2"}));
    EXPECT_EQ(rewrite.bytes, "aCommand1 \"old\"\naCommand3 \"fine\"\n");
}

TEST(SettingLine, QuotesTheValueUnlessTheConsoleCannotReadItBack) {
    EXPECT_EQ(settingLine("aCommand1", "boost_power lt*2; x"), "aCommand1 \"boost_power lt*2; x\"");
    EXPECT_EQ(settingLine("aCommand1", ""), "aCommand1 \"\"");
    EXPECT_EQ(settingLine("aCommand1", "say \"hi\""), std::nullopt);
    EXPECT_EQ(settingLine("aCommand1", "a\nb"), std::nullopt);
}

}  // namespace
}  // namespace host_program
