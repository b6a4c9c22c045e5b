#include "console/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace host_program {
namespace {

// Whatever bytes come in, nothing goes out that a terminal would obey: only
// printable ASCII, tabs and well-formed UTF-8 that is no C1 control.
TEST(VisibleText, LeavesNoByteThatDrivesTheTerminal) {
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text and a tab stay", "aCommand1 \"lt*2\"\tnote", "aCommand1 \"lt*2\"\tnote"},
        {"a title change and a screen clear", "\x1b]0;PWNED\x07\x1b[2Jfoo",
         "\\x1b]0;PWNED\\x07\\x1b[2Jfoo"},
        {"NUL, CR, LF and DEL", std::string("a\0b\rc\nd\x7f", 8), "a\\0b\\rc\\nd\\x7f"},
        {"well-formed UTF-8 stays", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
        {"a C1 control sequence introducer (U+009B)",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"the last C1 control and the first character after them", "\xc2\x9f\xc2\xa0",
         "\\xc2\\x9f\xc2\xa0"},
        {"a lone 8-bit CSI",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"binary junk", "\xff\xfe\x80\x01", "\\xff\\xfe\\x80\\x01"},
        {"a sequence cut short by the end", "ok\xe2\x82", "ok\\xe2\\x82"},
        {"a sequence cut short by a plain byte", "\xe2\x82z", "\\xe2\\x82z"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"the highest code point stays", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visibleText(c.text), c.shown);
    }
}

// Every one of the 256 bytes, alone and after a lead byte that waits for
// more: none of them makes well-formed UTF-8, so all comes out as ASCII.
TEST(VisibleText, EveryByteThatIsNoTextComesOutAsPrintableAscii) {
    for (int value = 0; value < 256; ++value) {
        for (const std::string& lead : {std::string(), std::string("\xe2")}) {
            const std::string text = lead + static_cast<char>(value);
            if (value == '\t' || (value >= 0x20 && value < 0x7f)) {
                continue;
            }
            const std::string shown = visibleText(text);
            for (const char c : shown) {
                const auto byte = static_cast<unsigned char>(c);
                EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << value << " gives " << shown;
            }
        }
    }
}

}  // namespace
}  // namespace host_program
