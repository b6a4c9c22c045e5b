/*
 * Makes text fit to show by escaping control characters and bytes that are not well-formed UTF-8,
 * and copying the rest. visibleText alternates between runs of plain ASCII and single sequences,
 * which utf8SequenceAt measures and isC1Control filters.
 */
#include "console/visible_text.h"

#include <cstddef>

namespace host_program {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0
// when there is none (RFC 3629: no overlong forms, no surrogates, nothing
// past U+10FFFF).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(at);
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xbf;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms; 0x80 to 0xbf never
    // start a sequence.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The lead narrows only the second byte. After 0xe0, values below 0xa0 would be overlong;
        // after 0xed, values above 0x9f would be surrogates.
        secondMin = lead == 0xe0 ? 0xa0 : 0x80;
        secondMax = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        secondMin = lead == 0xf0 ? 0x90 : 0x80;
        secondMax = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text is not read past
    // it.
    if (text.size() - at < length || byteAt(at + 1) < secondMin || byteAt(at + 1) > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byteAt(at + i))) {
            return 0;
        }
    }
    return length;
}

// Covers U+0080 to U+009F, control characters although well-formed. No lower bound is needed, as
// utf8SequenceAt has already required a second byte of at least 0x80.
bool isC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xc2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9f;
}

void appendEscaped(std::string& shown, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    switch (byte) {
        case '\0':
            shown += "\\0";
            return;
        case '\r':
            shown += "\\r";
            return;
        case '\n':
            shown += "\\n";
            return;
        default:
            shown += "\\x";
            // High half first: 0x1b gives digits 1 and b, shown as \x1b.
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0f];
    }
}

// Where the run of printable ASCII and tabs that starts at text[at] ends.
std::size_t endOfPlainText(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte < 0x20 || byte >= 0x7f) && byte != '\t') {
            break;
        }
        ++at;
    }
    return at;
}

}  // namespace

// True means visibleText would change nothing. The reverse does not hold: a well-formed é gives
// false here, yet visibleText copies it as it is.
bool isVisibleAsIs(std::string_view text) {
    return endOfPlainText(text, 0) == text.size();
}

std::string visibleText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A trace prints every delivery through here: plain text goes over
        // in runs rather than a byte at a time.
        const std::size_t plainEnd = endOfPlainText(text, at);
        if (plainEnd != at) {
            shown.append(text, at, plainEnd - at);
            at = plainEnd;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte >= 0x80 ? utf8SequenceAt(text, at) : 0;
        const std::string_view sequence = text.substr(at, length);
        if (length != 0 && !isC1Control(sequence)) {
            shown += sequence;
            at += length;
            continue;
        }
        // A malformed start costs one byte, and decoding tries again at the next: E2 82 41 comes
        // out as \xe2\x82A. A C1 control is escaped whole, so C2 85 becomes \xc2\x85.
        for (std::size_t i = 0; i < (length != 0 ? length : 1); ++i) {
            appendEscaped(shown, static_cast<unsigned char>(text[at + i]));
        }
        at += length != 0 ? length : 1;
    }
    return shown;
}

}  // namespace host_program
