#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace host_program {

// The UTF-8 byte-order mark that editors on Windows put at the start of a
// text file. Every reader of lines reads past one at the start of its input:
// it belongs to no line, so the first line's first word is the word the
// player sees.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How every reader of lines cuts them (scripts, exec, standard input, the
// settings file, the history file): a line ends at "\n", and a "\r" just
// before that "\n" is part of the line end; a last line may have no end. A
// line whose text is longer than kMaxLineLength (line_reader.h) is refused.

// One line of a text held whole, as views into it.
struct TextLine {
    std::string_view text;  // without its line end
    std::string_view end;   // "\n", "\r\n", or "" for a last line without one
    bool tooLong = false;   // text is over the length limit
};

// The lines of a text held whole, by the rules above: the settings file is
// read and rewritten this way, so both see the same lines.
class TextLines {
public:
    explicit TextLines(std::string_view bytes);

    // The mark the text starts with, or "".
    std::string_view byteOrderMark() const { return bytes_.substr(0, markLength_); }
    // The next line, or nothing at the end of the text.
    std::optional<TextLine> next();

private:
    std::string_view bytes_;
    std::size_t markLength_ = 0;
    std::size_t next_ = 0;
};

// Splits the line end off a line cut at its "\n" (text holds what came before
// it): "\r\n" when text ends in '\r', which then leaves text.
std::string_view lineEndAfter(std::string_view* text);

}  // namespace host_program
