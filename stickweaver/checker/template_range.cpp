/*
 * Sweeps a template over controller readings and gathers what it sends at them. templateRange
 * first takes one reading at rest to learn which raw inputs the template's names use, then settles
 * on every combination of their readings or on a thinned grid, and steps through the combinations
 * like an odometer. Each pad goes to Sweep::take, which learns the line's values anew only when
 * yieldWhenChanged reports fresh work and otherwise notes the values learnt last once more. The
 * sweep holds the range by reference and remembers places in it, so an emptied range needs a new
 * Sweep.
 */
#include "stickweaver/checker/template_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stickweaver/checker/line_record.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"

namespace sw::checker {

void Readings::add(const RawGamepad& pad) {
    ++count;
    if (!first) {
        first = pad;
    }
    last = pad;
}

namespace {

constexpr int kTriggerMax = 255;
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

bool isTrigger(RawInput input) {
    return input == RawInput::LeftTrigger || input == RawInput::RightTrigger;
}

std::uint64_t readingCount(RawInput input) {
    return static_cast<std::uint64_t>(isTrigger(input) ? kTriggerMax + 1 : kAxisMax - kAxisMin + 1);
}

// Which raw inputs a variable's value comes from.
std::vector<RawInput> inputsOfName(TextView name) {
    if (name == "lt") {
        return {RawInput::LeftTrigger};
    }
    if (name == "rt") {
        return {RawInput::RightTrigger};
    }
    if (name == "bt") {
        return {RawInput::LeftTrigger, RawInput::RightTrigger};
    }
    // The remaining names split in two: the first two bytes pick the stick, with whatever is not
    // "ls" taken as the right one, and the rest picks the axis. "lsud" gives LeftY; a direction
    // not listed as vertical falls to X.
    const bool left = name.substr(0, 2) == "ls";
    const TextView direction = name.substr(2);
    const bool vertical = direction == "up" || direction == "down" || direction == "ud";
    if (left) {
        return {vertical ? RawInput::LeftY : RawInput::LeftX};
    }
    return {vertical ? RawInput::RightY : RawInput::RightX};
}

// Several names may read one input, so each input is added once. Sorting fixes the order of the
// sweep, whatever order the template names them in; namedInputs keeps the template's order
// instead.
std::vector<RawInput> inputsOfTemplate(const SubstitutionBuffers& buffers) {
    std::vector<RawInput> inputs;
    for (std::size_t index = 0; index < kControllerValueCount; ++index) {
        if (buffers.namesInTemplate.test(index)) {
            for (const RawInput input : inputsOfName(variableNameInKeyOrder(index))) {
                if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
                    inputs.push_back(input);
                }
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

int inputOf(const RawGamepad& pad, RawInput input) {
    switch (input) {
        case RawInput::LeftTrigger:
            return pad.leftTrigger;
        case RawInput::RightTrigger:
            return pad.rightTrigger;
        case RawInput::LeftX:
            return pad.leftX;
        case RawInput::LeftY:
            return pad.leftY;
        case RawInput::RightX:
            return pad.rightX;
        case RawInput::RightY:
            return pad.rightY;
    }
    return 0;
}

// The grid's points per input: as many as keep the product within the limit,
// the ends, zero and its neighbours always among them.
std::size_t gridPointsPerInput(std::size_t inputCount, std::uint64_t limit) {
    // The n-th root of the limit, rounded down: 65536 gives 256 for two inputs, 40 for three and 6
    // for six. The small addend keeps a root that comes out just under a whole number from losing
    // a point. inputCount must not be zero; templateRange returns earlier when there are no
    // inputs.
    const double root = std::pow(static_cast<double>(limit), 1.0 / static_cast<double>(inputCount));
    return static_cast<std::size_t>(std::max(2.0, std::floor(root + 1e-9)));
}

std::uint64_t combinations(const std::vector<std::vector<int>>& readings) {
    std::uint64_t product = 1;
    for (const auto& one : readings) {
        product *= one.size();
    }
    return product;
}

// What the sweep gathers at one reading from one template line. Readings
// whose four-decimal texts agree give the same line: the line is worked out
// once for them, and what it sends is noted again for each.
class Sweep {
public:
    Sweep(TextView templateText, const RangeOptions& options, TemplateRange& range)
        : template_(templateText), options_(options), range_(range) {}

    // Adds one pad's outcome to the range. sent_, fails_, directSet_ and setName_ stay as the last
    // learn left them, and they are what a repeated line is noted from, so counts go up by reading
    // and not by distinct line.
    void take(const RawGamepad& pad) {
        ++range_.readings;
        bool worked = false;
        record_.clear();
        const Text* line =
            line_.yieldWhenChanged(template_, substitutionValues(readingsFromGamepad(pad)), record_,
                                   &workedFrom_, &worked);
        if (line == nullptr) {
            range_.notSent.add(pad);
            return;
        }
        if (worked) {
            learn(*line);
        }
        const bool atRest = pad.leftTrigger == 0 && pad.rightTrigger == 0 && pad.leftX == 0 &&
                            pad.leftY == 0 && pad.rightX == 0 && pad.rightY == 0;
        if (fails_) {
            range_.wordFails.add(pad);
        }
        for (const Sent& sent : sent_) {
            SentValue& value = range_.values[sent.value];
            note(value, sent.number, pad, atRest);
            if (sent.precisionMoved) {
                value.precisionMoved.add(pad);
            }
        }
        // learn puts exactly one entry into sent_ for a direct set, so front() is its value. The
        // judge is also told where the line did not change, so it may hear one value many times.
        if (directSet_ && options_.directSet) {
            options_.directSet(setName_, sent_.front().number, pad);
        }
    }

    const TemplateLine& line() const { return line_; }

private:
    // One value the line sends: which of the range's values it is.
    struct Sent {
        // An index, not a pointer: valueNamed appends to range_.values, and that may move the
        // elements already there.
        std::size_t value = 0;
        float number = 0.0f;
        bool precisionMoved = false;
    };

    // What a line newly worked out sends, from what its evaluation told.
    void learn(const Text& line) {
        sent_.clear();
        fails_ = std::any_of(record_.words().begin(), record_.words().end(),
                             [](const WordRecord& word) { return word.failure.has_value(); });
        const std::optional<DirectSetCandidate> set = directSetShape(line);
        directSet_ = set.has_value();
        if (set) {
            setName_.assign(set->name.data(), set->name.size());
            const std::size_t index = valueNamed(setName_);
            range_.values[index].directSet = true;
            range_.values[index].word = 1;
            sent_.push_back({index, set->value, false});
            return;
        }
        for (std::size_t word = 0; word < record_.words().size(); ++word) {
            const WordRecord& record = record_.words()[word];
            // A word sent as written, or one whose arithmetic gave no value, has no number to
            // track. The labels still count it, so the second word is "word 2" even when the first
            // was left out.
            if (!record.evaluated || !record.value) {
                continue;
            }
            const std::size_t index = valueNamed("word " + std::to_string(word + 1));
            range_.values[index].word = word;
            sent_.push_back({index, record.sent, precisionMoved(*record.value, record.sent)});
        }
    }

    std::size_t valueNamed(const std::string& label) {
        for (std::size_t index = 0; index < range_.values.size(); ++index) {
            if (range_.values[index].label == label) {
                return index;
            }
        }
        range_.values.push_back({});
        range_.values.back().label = label;
        return range_.values.size() - 1;
    }

    static void note(SentValue& value, float number, const RawGamepad& pad, bool atRest) {
        ++value.readings;
        if (atRest) {
            value.atRest = number;
        }
        // NaN must leave before the comparisons: taken as the first lowest it would stay, since no
        // number compares as less than it. Infinities go on and may become the lowest or highest.
        // atRest is set earlier and can hold NaN.
        if (std::isnan(number)) {
            value.notANumber.add(pad);
            return;
        }
        if (std::isinf(number)) {
            value.infinite.add(pad);
        }
        if (!value.lowest || number < *value.lowest) {
            value.lowest = number;
        }
        if (!value.highest || number > *value.highest) {
            value.highest = number;
        }
    }

    // Only where the float is not the double itself can the six decimals differ.
    bool precisionMoved(double worked, float sent) {
        // 100.1 becomes 100.0999985 in single precision, which shows in six decimals; 0.1 becomes
        // 0.1000000015, which does not. NaN is unequal to itself, so it needs its own test.
        if (static_cast<double>(sent) == worked || std::isnan(worked)) {
            return false;
        }
        exact_.clear();
        printed_.clear();
        appendSixDecimals(worked, exact_);
        appendSixDecimals(sent, printed_);
        return exact_ != printed_;
    }

    TextView template_;
    const RangeOptions& options_;
    TemplateRange& range_;
    TemplateLine line_;
    LineRecord record_;
    Text workedFrom_;
    std::vector<Sent> sent_;
    bool fails_ = false;
    bool directSet_ = false;
    std::string setName_;
    Text exact_;
    Text printed_;
};

}  // namespace

const char* inputName(RawInput input) {
    switch (input) {
        case RawInput::LeftTrigger:
            return "left trigger";
        case RawInput::RightTrigger:
            return "right trigger";
        case RawInput::LeftX:
            return "left stick X";
        case RawInput::LeftY:
            return "left stick Y";
        case RawInput::RightX:
            return "right stick X";
        case RawInput::RightY:
            return "right stick Y";
    }
    return "input";
}

std::string readingText(const RawGamepad& pad, const std::vector<RawInput>& inputs) {
    std::string text;
    for (const RawInput input : inputs) {
        text += (text.empty() ? "" : ", ") + std::string(inputName(input)) + " " +
                std::to_string(inputOf(pad, input));
    }
    return text.empty() ? "any reading" : text;
}

// The caller keeps the reading within the input's limits: the casts do not check, and 256 on a
// trigger would become 0.
void setInput(RawGamepad& pad, RawInput input, int reading) {
    switch (input) {
        case RawInput::LeftTrigger:
            pad.leftTrigger = static_cast<std::uint8_t>(reading);
            break;
        case RawInput::RightTrigger:
            pad.rightTrigger = static_cast<std::uint8_t>(reading);
            break;
        case RawInput::LeftX:
            pad.leftX = static_cast<std::int16_t>(reading);
            break;
        case RawInput::LeftY:
            pad.leftY = static_cast<std::int16_t>(reading);
            break;
        case RawInput::RightX:
            pad.rightX = static_cast<std::int16_t>(reading);
            break;
        case RawInput::RightY:
            pad.rightY = static_cast<std::int16_t>(reading);
            break;
    }
}

std::vector<RawInput> namedInputs(TextView templateText) {
    SubstitutionBuffers buffers;
    substituteVariables(templateText, substitutionValues(ControllerReadings{}), buffers);
    std::vector<RawInput> inputs;
    for (const TemplatePiece& piece : buffers.pieces) {
        if (piece.variable == TemplatePiece::kNoName) {
            continue;
        }
        for (const RawInput input : inputsOfName(variableNameInKeyOrder(piece.variable))) {
            if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
                inputs.push_back(input);
            }
        }
    }
    return inputs;
}

std::vector<int> inputReadings(RawInput input, bool every, std::size_t gridPoints) {
    const int low = isTrigger(input) ? 0 : kAxisMin;
    const int high = isTrigger(input) ? kTriggerMax : kAxisMax;
    std::vector<int> readings;
    if (every) {
        for (int reading = low; reading <= high; ++reading) {
            readings.push_back(reading);
        }
        return readings;
    }
    // These points may repeat each other (a trigger's low is 0 too) or fall on a grid step; unique
    // removes the doubles at the end. They can also make the list longer than gridPoints: 5 points
    // on a trigger give 0, 1, 63, 127, 191 and 255.
    readings = {low, high, 0, 1};
    if (!isTrigger(input)) {
        readings.push_back(-1);
    }
    const std::size_t steps = std::max<std::size_t>(gridPoints, 2) - 1;
    for (std::size_t step = 0; step <= steps; ++step) {
        // Dividing last puts step 0 exactly on low and the last step exactly on high. The product
        // is a long long because 65535 times a large step does not fit 32 bits.
        const auto offset = static_cast<long long>(high - low) * static_cast<long long>(step) /
                            static_cast<long long>(steps);
        readings.push_back(low + static_cast<int>(offset));
    }
    std::sort(readings.begin(), readings.end());
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    return readings;
}

namespace {

// A sweep works through the whole template at every reading: one longer than
// a kibibyte (a console line may hold a mebibyte) gets fewer readings, so
// that its check ends in about the time a kibibyte's full sweep takes.
constexpr std::uint64_t kSweepBytes = std::uint64_t{1} << 26;
constexpr std::uint64_t kFewestReadings = 16;

std::uint64_t readingLimitFor(TextView templateText, std::uint64_t limit) {
    // 1 KiB affords 65536 readings, 4 KiB 16384 and 1 MiB 64. An empty template counts as one
    // byte, to avoid a division by zero. The caller's limit is applied last, so one below
    // kFewestReadings is kept.
    const std::uint64_t affordable = kSweepBytes / std::max<std::uint64_t>(templateText.size(), 1);
    return std::min(limit, std::max(affordable, kFewestReadings));
}

}  // namespace

TemplateRange templateRange(TextView templateText, const RangeOptions& asked) {
    RangeOptions options = asked;
    options.readingLimit = readingLimitFor(templateText, asked.readingLimit);
    // One reading at rest tells which names, and so which inputs, it holds;
    // with none, that reading is the whole range.
    TemplateRange range;
    const RawGamepad rest{0, 0, 0, 0, 0, 0};
    {
        const RangeOptions quiet;  // the judge hears the reading at rest in its turn
        Sweep probe(templateText, quiet, range);
        probe.take(rest);
        range.inputs = inputsOfTemplate(probe.line().substitution());
    }
    if (range.inputs.empty()) {
        return range;
    }
    // Past the limit the product is not needed, and six inputs would overflow it.
    std::uint64_t every = 1;
    for (const RawInput input : range.inputs) {
        every = every > options.readingLimit ? every : every * readingCount(input);
    }
    range.everyReading = every <= options.readingLimit;
    std::size_t points = gridPointsPerInput(range.inputs.size(), options.readingLimit);
    std::vector<std::vector<int>> readings;
    // inputReadings adds its fixed points to the grid, so the product can exceed the limit at
    // first; the points are lowered until it fits or 2 are left. With six inputs and a limit of
    // 65536, 6 points give 321489 combinations, 5 give 86436 and 4 give 60025. A full sweep passes
    // here once.
    do {
        readings.clear();
        for (const RawInput input : range.inputs) {
            readings.push_back(inputReadings(input, range.everyReading, points));
        }
    } while (!range.everyReading && combinations(readings) > options.readingLimit && points-- > 2);

    // The reading at rest is taken again in its turn: start afresh.
    range = TemplateRange{range.inputs, range.everyReading, 0, {}, {}, {}};
    // The probe cannot go on with the emptied range: the indexes it remembers would point at
    // values that are gone.
    Sweep sweep(templateText, options, range);
    std::vector<std::size_t> digit(readings.size(), 0);
    while (true) {
        // Inputs the template does not read stay at zero, so the pad with the template's own
        // inputs at zero counts as at rest. Zero is in each list, so the sweep meets that pad
        // once.
        RawGamepad pad = rest;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            setInput(pad, range.inputs[i], readings[i][digit[i]]);
        }
        sweep.take(pad);
        std::size_t i = 0;
        // The first input turns fastest. A list that is used up goes back to its start and carries
        // to the next; when the last one carries too, i reaches the end and the sweep is done.
        // Lists of 3 and 5 readings make 15 pads.
        while (i < digit.size() && ++digit[i] == readings[i].size()) {
            digit[i] = 0;
            ++i;
        }
        if (i == digit.size()) {
            break;
        }
    }
    return range;
}

}  // namespace sw::checker
