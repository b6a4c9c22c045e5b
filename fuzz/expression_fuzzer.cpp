// Arbitrary bytes through evaluateExpression. Whatever the text, the result is
// a double or a std::exception, the same one every time, and a trailing byte
// that the evaluator ignores changes neither the value nor whether it fails. A text with no digit
// has no value to return, so it must fail. A text that is one number run, with or without a leading
// '-', must convert exactly as strtod converts its longest "digits[.digits]" or ".digits" prefix,
// with the two conversion failures where that prefix is missing or out of range.

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "stickweaver/templates/expression_evaluator.h"
#include "support/fuzz_check.h"

namespace {

using fuzz_check::require;

struct Outcome {
    bool failed = false;
    double value = 0.0;
    const std::type_info* kind = nullptr;
    std::string message;

    bool operator==(const Outcome& other) const {
        if (failed != other.failed) {
            return false;
        }
        if (failed) {
            return *kind == *other.kind && message == other.message;
        }
        return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value);
    }
};

// The same value, or a failure both times. How a malformed text fails is not
// fixed, so a message may name the text and differ.
bool sameResult(const Outcome& one, const Outcome& other) {
    if (one.failed || other.failed) {
        return one.failed == other.failed;
    }
    return one == other;
}

Outcome evaluate(const std::string& text) {
    Outcome outcome;
    try {
        outcome.value = sw::evaluateExpression(text);
    } catch (const std::exception& failure) {
        outcome.failed = true;
        outcome.kind = &typeid(failure);
        outcome.message = failure.what();
    } catch (...) {
        fuzz_check::fail("evaluateExpression raises nothing but a std::exception");
    }
    return outcome;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberRun(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!isDigit(text[i]) && text[i] != '.') {
            return false;
        }
    }
    return true;
}

// Length of the longest prefix shaped "digits[.digits]" or ".digits".
std::size_t numberPrefixLength(const std::string& run) {
    std::size_t digits = 0;
    while (digits < run.size() && isDigit(run[digits])) {
        ++digits;
    }
    if (digits == run.size() || run[digits] != '.') {
        return digits;
    }
    std::size_t fraction = 0;
    while (digits + 1 + fraction < run.size() && isDigit(run[digits + 1 + fraction])) {
        ++fraction;
    }
    if (digits == 0 && fraction == 0) {
        return 0;
    }
    return digits + 1 + fraction;
}

void requireFailure(const Outcome& outcome, const std::type_info& kind, const char* message) {
    require(outcome.failed && *outcome.kind == kind && outcome.message == message,
            "a number run that does not convert raises its conversion failure");
}

// strtod in the "C" locale, which the fuzzer never leaves, is the measure.
void requireConversion(const std::string& text, const Outcome& outcome) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string run = text.substr(negative ? 1 : 0);
    const std::size_t length = numberPrefixLength(run);
    if (length == 0) {
        requireFailure(outcome, typeid(std::invalid_argument), "invalid stod argument");
        return;
    }
    const std::string prefix = run.substr(0, length);
    errno = 0;
    const double expected = std::strtod(prefix.c_str(), nullptr);
    // ERANGE also comes with a subnormal result, which converts normally.
    if (errno == ERANGE && (std::isinf(expected) || expected == 0.0)) {
        requireFailure(outcome, typeid(std::out_of_range), "stod argument out of range");
        return;
    }
    require(!outcome.failed, "a number run with a prefix in range converts");
    const double signedExpected = negative ? -expected : expected;
    require(
        std::bit_cast<std::uint64_t>(outcome.value) == std::bit_cast<std::uint64_t>(signedExpected),
        "a number run converts to the nearest double of its prefix");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = evaluate(text);

    require(evaluate(text) == outcome, "the same text evaluates the same way twice");
    require(sameResult(evaluate(text + "x"), outcome),
            "an ignored byte at the end changes nothing");
    if (text.find_first_of("0123456789") == std::string::npos) {
        require(outcome.failed, "a text without a digit has no value and fails");
    }
    const bool leadingMinus = !text.empty() && text.front() == '-';
    // The empty text has no value either, but how it fails is not fixed.
    if (!text.empty() && isNumberRun(text, leadingMinus ? 1 : 0)) {
        requireConversion(text, outcome);
    }
    return 0;
}
