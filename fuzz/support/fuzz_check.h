#pragma once

#include <string>
#include <string_view>

// A broken promise ends the run with abort(), so libFuzzer keeps the input
// that broke it as a crash file. The message says which promise it was.
namespace fuzz_check {

[[noreturn]] void fail(std::string_view promise);

inline void require(bool condition, std::string_view promise) {
    if (!condition) {
        fail(promise);
    }
}

// Prints both texts with every byte outside printable ASCII escaped, so a
// mismatch in a blank, a tab or a high byte can be seen.
void requireEqual(const std::string& actual, const std::string& expected, std::string_view promise);

// The text with bytes outside printable ASCII written as \xHH.
std::string visible(std::string_view text);

}  // namespace fuzz_check
