#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace web {

// Writes one JSON text in order; the caller keeps the nesting right. Numbers
// keep every bit of a float, so the page sees exactly what the pipeline made.
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view value);
    JsonWriter& number(float value);
    JsonWriter& number(std::size_t value);
    JsonWriter& number(std::uint32_t value);
    JsonWriter& boolean(bool value);
    const std::string& text() const { return text_; }

private:
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    void separate();

    std::string text_;
    bool needsComma_ = false;
};

}  // namespace web
