/*
 * Checks how saved variable values are merged back into the text of a settings file, and how a
 * single such line is built. The rewrite tests hand rewriteSettings the old bytes, the values to
 * save and a callback that tells whether a variable already has a given text; they then compare
 * the bytes that come back, or the list of values that could not be written. The last test calls
 * settingLine directly, on values it must quote and values it must refuse. The long strings are
 * sized from kMaxLineLength, so they sit just under or over the limit.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_reader.h"

namespace host_program {
namespace {

// A line that already gives the value keeps its bytes; compared as text here
// (the host asks the variable, which also knows "1.0" gives "1").
bool sameText(const std::vector<SavedValue>& values, const std::string& name,
              const std::string& text) {
    // The first entry with the name decides. A name that is not in the list answers false, so it
    // does not count as already having its value.
    for (const auto& value : values) {
        if (value.name == name) {
            return value.value == text;
        }
    }
    return false;
}

// One row of the table below. The expected result is the whole file as bytes rather than parsed
// lines, so a lost blank or a changed line end fails the case too.
struct RewriteCase {
    const char* what;
    std::string before;
    std::vector<SavedValue> values;
    std::string after;
};

TEST(SettingsRewrite, ChangesOnlyTheSavedValuesAndKeepsEveryOtherByte) {
    const std::string header = std::string(kSettingsHeader) + "\n";
    // The byte-order mark is a string literal of its own where a name follows it: a hex escape
    // takes every hex digit after it, so "\xbf" joined to "aCommand1" would swallow the "a" and
    // more.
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
        {"a byte-order mark stays, and the first line is the variable's",
         "\xef\xbb\xbf"
         "aCommand1 \"echo lt\"\nstickweaver_LogMode 1\n",
         {{"aCommand1", "echo rt"}},
         "\xef\xbb\xbf"
         "aCommand1 \"echo rt\"\nstickweaver_LogMode 1\n"},
        {"a byte-order mark alone is no new file: no header",
         "\xef\xbb\xbf",
         {{"aCommand1", "x"}},
         "\xef\xbb\xbf"
         "aCommand1 \"x\"\n"},
        {"a trailing comment and the blanks before it stay",
         "aCommand1   \"echo third lt\"   // trailing comment\r\n",
         {{"aCommand1", "echo new one lt"}},
         "aCommand1   \"echo new one lt\"   // trailing comment\r\n"},
        {"a comment right after the value, and one that holds a quote",
         "aCommand1 old// x\naCommand2 a b ; // say \"hi\n",
         {{"aCommand1", "new"}, {"aCommand2", "c"}},
         "aCommand1 \"new\"// x\naCommand2 \"c\" ; // say \"hi\n"},
        {"'//' inside quotes is part of the value",
         "aCommand1 \"a // b\"\n",
         {{"aCommand1", "a // b"}},
         "aCommand1 \"a // b\"\n"},
        {"a line that is all comment is not the variable's",
         "// aCommand1 \"old\"\n# aCommand1 \"older\"\n",
         {{"aCommand1", "x"}},
         "// aCommand1 \"old\"\n# aCommand1 \"older\"\naCommand1 \"x\"\n"},
        {"a later line of several commands sets it last: a line is added after it",
         "aCommand1 \"a\"\necho hi; aCommand1 \"b\"\n",
         {{"aCommand1", "c"}},
         "aCommand1 \"a\"\necho hi; aCommand1 \"b\"\naCommand1 \"c\"\n"},
        {"a later line of several commands that gives the value now stays alone",
         "aCommand1 \"a\"\necho hi; aCommand1 \"c\"\n",
         {{"aCommand1", "c"}},
         "aCommand1 \"a\"\necho hi; aCommand1 \"c\"\n"},
        {"a line with a quote left open sets nothing",
         "aCommand1 \"a\"\naCommand1 \"b\n",
         {{"aCommand1", "c"}},
         "aCommand1 \"c\"\naCommand1 \"b\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRewrite rewrite = rewriteSettings(
            c.before, c.values, [&c](const std::string& name, const std::string& text) {
                // The text is checked against the same values that are being saved: with lt*2 in
                // the file and lt*2 to save this answers true, and the line keeps its missing
                // quotes and its three blanks.
                return sameText(c.values, name, text);
            });
        EXPECT_EQ(rewrite.bytes, c.after);
    }
}

TEST(SettingsRewrite, NamesTheValuesItCannotWriteAndWhy) {
    // As a value this is too long by the 12 bytes its line adds: 9 for the name, 1 for the blank
    // and 2 for the quotes. 1048576 + 12 gives the 1048588 in the message expected below.
    const std::string huge(kMaxLineLength, 'x');
    const std::vector<SavedValue> values{{"aCommand1", "say \"hi\""},
                                         {"aCommand2", "a\rb"},
                                         {"aCommand3", "fine"},
                                         {"aCommand4", huge}};
    // The callback answers false throughout, so no value is passed over as already set, and each
    // is either written or reported.
    const SettingsRewrite rewrite =
        rewriteSettings("aCommand1 \"old\"\n", values,
                        [](const std::string&, const std::string&) { return false; });
    // Stops the test here on a wrong count, since the lines below index the list. The entries come
    // in the order of the values, without aCommand3.
    ASSERT_EQ(rewrite.unwritable.size(), 3u);
    EXPECT_EQ(rewrite.unwritable[0].name, "aCommand1");
    EXPECT_EQ(rewrite.unwritable[0].why,
              "the console cannot read back a value holding a double quote or a line break");
    // A carriage return alone is enough to refuse a value, just as a line feed is.
    EXPECT_EQ(rewrite.unwritable[1].name, "aCommand2");
    EXPECT_EQ(rewrite.unwritable[2].name, "aCommand4");
    EXPECT_EQ(rewrite.unwritable[2].why,
              "its line would be 1048588 bytes, over the 1048576 the host reads in a line");
    // A refused value leaves its old line in place and does not hold up the others: aCommand3 is
    // still added at the end.
    EXPECT_EQ(rewrite.bytes, "aCommand1 \"old\"\naCommand3 \"fine\"\n");
}

// A value that fits a line of its own, but not beside a long comment, goes
// to a line of its own: no line the host would refuse at start is written.
TEST(SettingsRewrite, AValueWithoutRoomInItsLineGoesToALineOfItsOwn) {
    // The comment is 3 + (limit - 40) = limit - 37 bytes. With the 16 bytes before it the old line
    // is limit - 21 and fits; with the new value 43 bytes come before it, which makes limit + 6.
    const std::string comment = "// " + std::string(kMaxLineLength - 40, 'c');
    const std::string value(30, 'v');
    const std::string before = "aCommand1 \"old\" " + comment + "\n";
    const SettingsRewrite rewrite =
        rewriteSettings(before, {{"aCommand1", value}},
                        [](const std::string&, const std::string&) { return false; });
    EXPECT_TRUE(rewrite.unwritable.empty());
    // The old line stays whole, comment included. The new one comes after it, and so is the one
    // that counts, as the last line for a variable does.
    EXPECT_EQ(rewrite.bytes, before + "aCommand1 \"" + value + "\"\n");
}

TEST(SettingLine, QuotesTheValueUnlessTheConsoleCannotReadItBack) {
    std::string line;
    std::string err;
    EXPECT_TRUE(settingLine("aCommand1", "boost_power lt*2; x", &line, &err));
    EXPECT_EQ(line, "aCommand1 \"boost_power lt*2; x\"");
    // An empty value still gets its quotes; the bare name would only show the variable, not set
    // it.
    EXPECT_TRUE(settingLine("aCommand1", "", &line, &err));
    EXPECT_EQ(line, "aCommand1 \"\"");
    EXPECT_FALSE(settingLine("aCommand1", "say \"hi\"", &line, &err));
    EXPECT_FALSE(settingLine("aCommand1", "a\nb", &line, &err));
    EXPECT_FALSE(settingLine("aCommand1", std::string(kMaxLineLength, 'x'), &line, &err));
    // The longest value that fits: the 12 bytes of name, blank and quotes bring the line to
    // exactly the limit, which is still allowed.
    EXPECT_TRUE(settingLine("aCommand1", std::string(kMaxLineLength - 12, 'x'), &line, &err));
    EXPECT_EQ(line.size(), kMaxLineLength);
}

}  // namespace
}  // namespace host_program
