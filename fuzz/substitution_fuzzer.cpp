// Holds substituteVariables to the plain reference in support/: the first 60
// bytes are the fifteen controller values as raw floats (so NaN, infinities,
// -0, subnormals and huge values all turn up), the rest is the template.
// Afterwards VariableTable must hold exactly the fifteen names with those
// values.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"
#include "support/fuzz_check.h"
#include "support/reference_substitution.h"

namespace {

using fuzz_check::require;

constexpr std::size_t kValueCount = reference::kVariableNames.size();
constexpr std::size_t kValueBytes = kValueCount * sizeof(float);

// Each controller field beside the name it is published under, in the same
// order as reference::kVariableNames.
constexpr std::array<float sw::ControllerReadings::*, kValueCount> kFields = {
    &sw::ControllerReadings::lt,      &sw::ControllerReadings::rt,
    &sw::ControllerReadings::bt,      &sw::ControllerReadings::lsup,
    &sw::ControllerReadings::lsdown,  &sw::ControllerReadings::lsleft,
    &sw::ControllerReadings::lsright, &sw::ControllerReadings::rsup,
    &sw::ControllerReadings::rsdown,  &sw::ControllerReadings::rsleft,
    &sw::ControllerReadings::rsright, &sw::ControllerReadings::lsud,
    &sw::ControllerReadings::rsud,    &sw::ControllerReadings::lslr,
    &sw::ControllerReadings::rslr,
};

// A short input leaves the remaining values at zero.
std::array<float, kValueCount> valuesFrom(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, kValueBytes> bytes{};
    std::memcpy(bytes.data(), data, size < kValueBytes ? size : kValueBytes);
    std::array<float, kValueCount> values{};
    std::memcpy(values.data(), bytes.data(), kValueBytes);
    return values;
}

// The same bits, or both NaN: copying a float may quiet a signalling NaN.
bool sameFloat(float stored, float given) {
    return std::bit_cast<std::uint32_t>(stored) == std::bit_cast<std::uint32_t>(given) ||
           (std::isnan(stored) && std::isnan(given));
}

void requireTableHolds(const reference::VariableValues& expected) {
    require(sw::VariableTable.size() == expected.size(),
            "VariableTable holds exactly the fifteen names");
    for (const auto& [name, value] : expected) {
        const auto found = sw::VariableTable.find(name);
        require(found != sw::VariableTable.end(), "VariableTable holds every name");
        require(sameFloat(found->second, value), "VariableTable holds the value given");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::array<float, kValueCount> values = valuesFrom(data, size);
    const std::size_t templateStart = size < kValueBytes ? size : kValueBytes;
    const std::string templateText(reinterpret_cast<const char*>(data) + templateStart,
                                   size - templateStart);

    reference::VariableValues expectedTable;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        sw::ControllerValues.*kFields[i] = values[i];
        expectedTable.emplace(reference::kVariableNames[i], values[i]);
    }

    const std::string actual = sw::substituteVariables(templateText);
    fuzz_check::requireEqual(actual, reference::substituteVariables(templateText, expectedTable),
                             "substituteVariables gives what the reference substitution gives");
    requireTableHolds(expectedTable);
    return 0;
}
