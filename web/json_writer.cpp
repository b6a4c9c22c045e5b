#include "web/json_writer.h"

#include <fmt/format.h>
#include <cmath>

namespace web {

void JsonWriter::separate() {
    if (needsComma_) {
        text_ += ',';
    }
    needsComma_ = true;
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    text_ += bracket;
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    text_ += bracket;
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    string(name);
    text_ += ':';
    needsComma_ = false;
    return *this;
}

// Bytes from 0x80 up pass as they are: the page hands in UTF-8 and the
// pipeline never splits a byte sequence it did not make.
JsonWriter& JsonWriter::string(std::string_view value) {
    separate();
    text_ += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (byte < 0x20) {
            text_ += fmt::format("\\u{:04x}", static_cast<unsigned>(byte));
        } else {
            text_ += c;
        }
    }
    text_ += '"';
    return *this;
}

// JSON has no NaN or infinity: those become texts the page's script turns
// back into numbers.
JsonWriter& JsonWriter::number(float value) {
    separate();
    if (std::isnan(value)) {
        text_ += "\"NaN\"";
    } else if (std::isinf(value)) {
        text_ += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        // The double holds the float exactly; its shortest text reads back to it.
        text_ += fmt::format("{}", static_cast<double>(value));
    }
    return *this;
}

JsonWriter& JsonWriter::number(std::size_t value) {
    separate();
    text_ += fmt::format("{}", value);
    return *this;
}

JsonWriter& JsonWriter::number(std::uint32_t value) {
    separate();
    text_ += fmt::format("{}", value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    text_ += value ? "true" : "false";
    return *this;
}

}  // namespace web
