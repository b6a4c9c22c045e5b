#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sw {

// The fifteen live controller values: triggers and single stick directions in
// 0..1, whole axes and the trigger difference (bt) in -1..1.
struct ControllerReadings {
    float lt = 0.0f;
    float rt = 0.0f;
    float bt = 0.0f;
    float lsup = 0.0f;
    float lsdown = 0.0f;
    float lsleft = 0.0f;
    float lsright = 0.0f;
    float rsup = 0.0f;
    float rsdown = 0.0f;
    float rsleft = 0.0f;
    float rsright = 0.0f;
    float lsud = 0.0f;
    float rsud = 0.0f;
    float lslr = 0.0f;
    float rslr = 0.0f;
};

// Written only by the controller poll; read by substitution and the input log.
extern ControllerReadings ControllerValues;

enum class ValueRange { ZeroToOne, MinusOneToOne };

// One of the fifteen values as every reader names it: the template variable,
// the input log's label (without its ": "), where it is kept, and its range.
struct ControllerValue {
    const char* name;
    const char* inputLogLabel;
    float ControllerReadings::*member;
    ValueRange range;
};

inline constexpr std::size_t kControllerValueCount = 15;

// In the input log's order. Substitution sorts it into its own order, the
// live view lays it out in columns; neither keeps a list of its own.
inline constexpr std::array<ControllerValue, kControllerValueCount> kControllerValueTable{{
    {"lt", "LT", &ControllerReadings::lt, ValueRange::ZeroToOne},
    {"rt", "RT", &ControllerReadings::rt, ValueRange::ZeroToOne},
    {"bt", "BT", &ControllerReadings::bt, ValueRange::MinusOneToOne},
    {"lsup", "LSUp", &ControllerReadings::lsup, ValueRange::ZeroToOne},
    {"lsdown", "LSDown", &ControllerReadings::lsdown, ValueRange::ZeroToOne},
    {"lsleft", "LSLeft", &ControllerReadings::lsleft, ValueRange::ZeroToOne},
    {"lsright", "LSRight", &ControllerReadings::lsright, ValueRange::ZeroToOne},
    {"rsup", "RSUp", &ControllerReadings::rsup, ValueRange::ZeroToOne},
    {"rsdown", "RSDown", &ControllerReadings::rsdown, ValueRange::ZeroToOne},
    {"rsleft", "RSLeft", &ControllerReadings::rsleft, ValueRange::ZeroToOne},
    {"rsright", "RSRight", &ControllerReadings::rsright, ValueRange::ZeroToOne},
    {"lsud", "LSUD", &ControllerReadings::lsud, ValueRange::MinusOneToOne},
    {"rsud", "RSUD", &ControllerReadings::rsud, ValueRange::MinusOneToOne},
    {"lslr", "LSLR", &ControllerReadings::lslr, ValueRange::MinusOneToOne},
    {"rslr", "RSLR", &ControllerReadings::rslr, ValueRange::MinusOneToOne},
}};

// The row of the value named name; a name outside the table does not compile
// where it is asked for in a constant expression.
constexpr const ControllerValue& controllerValueNamed(const char* name) {
    for (const ControllerValue& value : kControllerValueTable) {
        std::size_t i = 0;
        while (value.name[i] != '\0' && value.name[i] == name[i]) {
            ++i;
        }
        if (value.name[i] == name[i]) {
            return value;
        }
    }
    throw "no controller value of that name";
}

// One controller's raw inputs in XInput's units: triggers 0 to 255, stick axes
// -32768 to 32767 with Y positive up and X positive right.
struct RawGamepad {
    std::uint8_t leftTrigger;
    std::uint8_t rightTrigger;
    std::int16_t leftX;
    std::int16_t leftY;
    std::int16_t rightX;
    std::int16_t rightY;
};

// The fifteen values for one raw reading, in single precision. No dead zone
// or clamping: a stick resting slightly off centre reads non-zero.
ControllerReadings readingsFromGamepad(const RawGamepad& pad);

// One stick axis as -1 to 1: below zero divided by 32768, from zero up by
// 32767, so both ends reach exactly -1 and 1.
float axisValue(std::int16_t raw);

}  // namespace sw
