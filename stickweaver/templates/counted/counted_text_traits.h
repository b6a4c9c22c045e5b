#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// Character traits that count the bytes handled through them: each byte
// copied, moved, filled, compared or measured, and each byte a search looks
// at up to its match. The template pipeline's texts use them in the counting
// build (see stickweaver/templates/text.h), so every copy the pipeline makes,
// every shift of a text's tail by an insert or an erase, and every search that
// starts over shows in one number, whichever way the code is written.
namespace counted_text {

// Bytes handled so far by the calling thread.
inline thread_local std::uint64_t bytesHandled = 0;

struct Traits : std::char_traits<char> {
    using Base = std::char_traits<char>;

    static constexpr void note(std::size_t bytes) {
        if (!std::is_constant_evaluated()) {
            bytesHandled += bytes;
        }
    }

    static constexpr void assign(char& to, const char& from) noexcept {
        note(1);
        Base::assign(to, from);
    }
    static constexpr char* assign(char* to, std::size_t count, char c) {
        note(count);
        return Base::assign(to, count, c);
    }
    static constexpr char* copy(char* to, const char* from, std::size_t count) {
        note(count);
        return Base::copy(to, from, count);
    }
    static constexpr char* move(char* to, const char* from, std::size_t count) {
        note(count);
        return Base::move(to, from, count);
    }
    static constexpr int compare(const char* a, const char* b, std::size_t count) {
        note(count);
        return Base::compare(a, b, count);
    }
    static constexpr std::size_t length(const char* text) {
        const std::size_t count = Base::length(text);
        note(count);
        return count;
    }
    // Only the bytes up to the match: a search that stops early did no more.
    static constexpr const char* find(const char* text, std::size_t count, const char& c) {
        const char* const found = Base::find(text, count, c);
        note(found == nullptr ? count : static_cast<std::size_t>(found - text) + 1);
        return found;
    }
};

}  // namespace counted_text
