/*
 * Walks a text held in memory by moving next_ past each line feed, returning views that last only
 * as long as the caller's bytes.
 */
#include "console/text_lines.h"

#include "console/line_reader.h"

namespace host_program {

TextLines::TextLines(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        markLength_ = kByteOrderMark.size();
    }
    next_ = markLength_;
}

std::optional<TextLine> TextLines::next() {
    // A final "\n" opens no further line: "a\n" gives one line, "a\n\n" two, the second empty.
    if (next_ >= bytes_.size()) {
        return std::nullopt;
    }
    TextLine line;
    const std::size_t feed = bytes_.find('\n', next_);
    if (feed == std::string_view::npos) {
        line.text = bytes_.substr(next_);
        next_ = bytes_.size();
    } else {
        line.text = bytes_.substr(next_, feed - next_);
        line.end = lineEndAfter(&line.text);
        next_ = feed + 1;
    }
    // Measured after the line end is split off, so a '\r' before the "\n" does not count.
    line.tooLong = line.text.size() > kMaxLineLength;
    return line;
}

std::string_view lineEndAfter(std::string_view* text) {
    if (!text->empty() && text->back() == '\r') {
        text->remove_suffix(1);
        return "\r\n";
    }
    return "\n";
}

}  // namespace host_program
