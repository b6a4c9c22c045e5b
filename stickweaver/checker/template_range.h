#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/text.h"

namespace sw::checker {

// The raw inputs a template's values come from, in XInput's units.
enum class RawInput : std::uint8_t { LeftTrigger, RightTrigger, LeftX, LeftY, RightX, RightY };

// How many readings, and at which of them something happened: the first and
// the last seen, in the order of the sweep.
struct Readings {
    std::uint64_t count = 0;
    std::optional<RawGamepad> first;
    std::optional<RawGamepad> last;

    void add(const RawGamepad& pad);
};

// One value a template sends: the direct set's value, or the number of one
// worked-out word of a command line.
struct SentValue {
    std::string label;  // "NAME" for a direct set, "word N" (1-based) for a command line
    bool directSet = false;
    std::size_t word = 0;         // which word of the line holds it (0-based)
    std::uint64_t readings = 0;   // at how many readings it was sent
    std::optional<float> lowest;  // of the values that are numbers
    std::optional<float> highest;
    std::optional<float> atRest;  // every input at zero
    Readings notANumber;
    Readings infinite;
    // Where printing the float with six decimals gave other decimals than the
    // double the arithmetic worked out would have: single precision moved them.
    Readings precisionMoved;
};

// What a template sends over the readings of the raw inputs its values
// depend on.
struct TemplateRange {
    std::vector<RawInput> inputs;  // none: the template holds no controller name
    bool everyReading = true;      // false: a grid of each input's readings
    std::uint64_t readings = 0;
    std::vector<SentValue> values;
    Readings notSent;    // the template yields no line
    Readings wordFails;  // a word's arithmetic fails
};

struct RangeOptions {
    // Every reading while the inputs span at most this many combinations;
    // otherwise a grid of at most this many.
    std::uint64_t readingLimit = 65536;
    // Told every direct set's name and value with its reading, for a judge
    // of what the host makes of the value.
    std::function<void(TextView name, float value, const RawGamepad& pad)> directSet;
};

// The range of templateText, asked of the module's own template line at
// every reading (or the grid). Raises nothing but std::bad_alloc.
TemplateRange templateRange(TextView templateText, const RangeOptions& options = {});

// The readings the sweep takes of one input: every one, or the grid's, which
// always holds its ends, zero and the readings beside zero.
std::vector<int> inputReadings(RawInput input, bool every, std::size_t gridPoints);

// The raw inputs a template's names read, in the order it first names them
// ("bt" reads the left trigger, then the right); none when it names no
// controller value. Raises nothing but std::bad_alloc.
std::vector<RawInput> namedInputs(TextView templateText);

// Sets one input's reading in a pad.
void setInput(RawGamepad& pad, RawInput input, int reading);

// "left trigger", "left stick X", ...
const char* inputName(RawInput input);

// The inputs' readings in a pad, e.g. "left trigger 128, right stick X -1".
std::string readingText(const RawGamepad& pad, const std::vector<RawInput>& inputs);

}  // namespace sw::checker
