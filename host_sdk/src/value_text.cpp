/*
 * Reads a console variable's text as a number and tells why a text fails. parseAs does the work
 * for both precisions, parseBoolNumber tries the words true and false before it, and textAsInt and
 * textAsBool turn any failure into 0 or false.
 */
#include "src/value_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host::value_text {
namespace {

std::string_view withoutPlus(std::string_view text) {
    // from_chars refuses a leading '+', which a player may well type; a sign
    // after it ("+-1") stays refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

template <typename Number>
ParsedNumber parseAs(std::string_view text) {
    text = withoutPlus(text);
    Number number{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first byte it cannot use, so bytes left over mean a bad text. This
    // is tested before the range, so "1e999x" is not a number rather than out of range.
    if (text.empty() || stop != end || error == std::errc::invalid_argument) {
        return {NumberStatus::NotANumber, 0.0};
    }
    if (error == std::errc::result_out_of_range) {
        return {NumberStatus::OutOfRange, 0.0};
    }
    // from_chars reads "inf" and "nan" without an error, so they have to be caught here.
    if (!std::isfinite(number)) {
        return {NumberStatus::NotFinite, 0.0};
    }
    return {NumberStatus::Ok, static_cast<double>(number)};
}

// Only text is folded, so word must be given in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    return parseAs<double>(text);
}

ParsedNumber parseFloat(std::string_view text) {
    return parseAs<float>(text);
}

ParsedNumber parseBoolNumber(std::string_view text) {
    if (equalsIgnoringCase(text, "true")) {
        return {NumberStatus::Ok, 1.0};
    }
    if (equalsIgnoringCase(text, "false")) {
        return {NumberStatus::Ok, 0.0};
    }
    return parseNumber(text);
}

// "2.9" gives 2 and "1e99" the largest int, but "1e999" does not fit a double and gives 0.
int textAsInt(std::string_view text) {
    const ParsedNumber number = parseBoolNumber(text);
    return number.status == NumberStatus::Ok ? truncateToInt(number.value) : 0;
}

bool textAsBool(std::string_view text) {
    const ParsedNumber number = parseBoolNumber(text);
    return number.status == NumberStatus::Ok && number.value != 0.0;
}

}  // namespace host::value_text
