// Arbitrary bytes as a command line through deliveryRoute, the dispatch's
// test whether a line can set a console variable directly. The measure is the
// C library in the "C" locale, which the fuzzer never leaves: a line qualifies
// when it holds exactly one blank and a leading number of the text after it
// converts to a float in range (a subnormal result converts; a non-zero text
// that comes out as zero, or an overflow, does not). Two conversions stand as
// the measure, because each can be off by one rounding: glibc's strtof
// rounds some hexadecimal texts just above half the smallest subnormal down
// to zero, and strtod followed by narrowing rounds twice. The module's value
// must equal one of them.

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "stickweaver/templates/delivery_rules.h"
#include "support/fuzz_check.h"

namespace {

using fuzz_check::require;

std::optional<float> strtofValue(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(start, &end);
    if (end == start) {
        return std::nullopt;
    }
    if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> narrowedStrtodValue(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(start, &end);
    const bool rangeError = errno == ERANGE;
    if (end == start || (rangeError && (std::isinf(value) || value == 0.0))) {
        return std::nullopt;
    }
    // An infinity here was written as one ("inf"): it converts.
    if (std::isnan(value) || std::isinf(value)) {
        return static_cast<float>(value);
    }
    // From half a step beyond the largest float on, narrowing gives infinity.
    if (std::fabs(value) >= 0x1.ffffffp127) {
        return std::nullopt;
    }
    const auto narrowed = static_cast<float>(value);
    if (narrowed == 0.0f && value != 0.0) {
        return std::nullopt;
    }
    return narrowed;
}

// The same bits, or NaN both with the same sign: the payload is not fixed.
bool sameFloat(float actual, float expected) {
    if (std::isnan(actual) || std::isnan(expected)) {
        return std::isnan(actual) && std::isnan(expected) &&
               std::signbit(actual) == std::signbit(expected);
    }
    return std::bit_cast<std::uint32_t>(actual) == std::bit_cast<std::uint32_t>(expected);
}

bool sameOutcome(const std::optional<float>& actual, const std::optional<float>& expected) {
    if (!actual || !expected) {
        return actual.has_value() == expected.has_value();
    }
    return sameFloat(*actual, *expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const sw::DeliveryRoute route = sw::deliveryRoute(line, false, false);

    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || line.find(' ', blank + 1) != std::string::npos) {
        require(!route.candidate && route.way == sw::DeliveryWay::NotOneBlank,
                "a line without exactly one blank is no direct set");
        return 0;
    }
    // Both stop at a NUL byte; the module must see the number the same way.
    const std::string valueText = line.substr(blank + 1);
    const std::optional<float> byStrtof = strtofValue(valueText);
    const std::optional<float> byStrtod = narrowedStrtodValue(valueText);
    std::optional<float> actual;
    if (route.candidate) {
        require(route.way == sw::DeliveryWay::DirectSetCandidate, "a candidate is routed as one");
        actual = route.candidate->value;
        fuzz_check::requireEqual(std::string(route.candidate->name), line.substr(0, blank),
                                 "the name is the text before the blank");
    } else {
        require(route.way == sw::DeliveryWay::ValueNotNumber,
                "a line of one blank is refused only for its value text");
    }
    require(sameOutcome(actual, byStrtof) || sameOutcome(actual, byStrtod),
            "the value text converts as the C library converts it");
    return 0;
}
