/*
 * Reports a broken promise on stderr and aborts; requireEqual first prints both texts through
 * visible, since fail never returns.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz_check {

std::string visible(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a high byte would be negative and index before the start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a typed \x09 shows as \x5Cx09 and cannot pass for a
        // tab.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown.push_back(c);
        } else {
            shown += "\\x";
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 0x0F]);
        }
    }
    return shown;
}

void fail(std::string_view promise) {
    std::fprintf(stderr, "\nBroken promise: %.*s\n", static_cast<int>(promise.size()),
                 promise.data());
    std::abort();
}

void requireEqual(const std::string& actual, const std::string& expected,
                  std::string_view promise) {
    if (actual == expected) {
        return;
    }
    std::fprintf(stderr, "\n  actual:   '%s'\n  expected: '%s'", visible(actual).c_str(),
                 visible(expected).c_str());
    fail(promise);
}

}  // namespace fuzz_check
