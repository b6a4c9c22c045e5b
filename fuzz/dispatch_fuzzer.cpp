// Whole processCommands passes against the host model: nine fuzzed templates,
// fuzzed settings (the log mode from the full int range) and controller
// values that change from frame to frame, the plug-in made in-process and
// loaded as the module tests do. ControllerValues are set directly and
// processCommands called directly, so values no controller gives (NaN,
// infinities, huge numbers) reach the dispatch too.
//
// Every delivery the host sees must agree with the settings of that moment
// (log flag by log mode and frame, a direct set only where one may be tried,
// an executed line only where the direct set was not possible). After each
// pass the deliveries must account for every slot's last delivered line. When
// no delivery touched the plug-in's own variables (templates and settings
// were then steady for the whole pass), each slot's outcome is worked out
// from the decision table and compared delivery by delivery.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "stickweaver/stickweaver.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/variable_substitution.h"
#include "support/delivery_matching.h"
#include "support/fuzz_check.h"

namespace {

using delivery_matching::kSlots;
using delivery_matching::SeenDelivery;
using delivery_matching::SlotLines;
using fuzz_check::require;
using host::HostModel;

constexpr int kMaxFrames = 4;
constexpr std::size_t kMaxTemplateLength = 80;
constexpr std::uint32_t kResendPeriod = 120;

// The log flag a delivery carries, or nullopt when the mode delivers nothing.
std::optional<bool> logFlagFor(int logMode, std::uint32_t frame) {
    switch (logMode) {
        case 0:
            return false;
        case 1:
            return true;
        case 2:
            return frame % kResendPeriod == 0;
        default:
            return std::nullopt;
    }
}

// Whether a line delivered by logMode in this frame goes out even unchanged.
bool resendsUnchanged(int logMode, std::uint32_t frame) {
    return logMode == 2 && frame % kResendPeriod == 0;
}

// The host's console joins quoted parts of a word, so quotes are dropped
// before looking for a name.
bool mentionsPluginVariable(std::string text) {
    std::erase(text, '"');
    return text.find("aCommand") != std::string::npos ||
           text.find("stickweaver_") != std::string::npos;
}

// A value text that strtof certainly converts inside the float range: a
// digit first (after an optional sign) and a magnitude strtod puts between
// the smallest normal and the largest float, or exactly zero.
bool clearlyConverts(const std::string& valueText) {
    std::size_t first = 0;
    if (!valueText.empty() && (valueText[0] == '+' || valueText[0] == '-')) {
        first = 1;
    }
    if (first >= valueText.size() || valueText[first] < '0' || valueText[first] > '9') {
        return false;
    }
    errno = 0;
    const double magnitude = std::fabs(std::strtod(valueText.c_str(), nullptr));
    return errno == 0 && (magnitude == 0.0 || (magnitude >= std::numeric_limits<float>::min() &&
                                               magnitude <= std::numeric_limits<float>::max()));
}

// Raw bits half the time (NaN, infinities, subnormals, huge values), else a
// stick-like value in -1 to 1.
float controllerValue(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        return std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
    }
    return static_cast<float>(input.ConsumeIntegralInRange<int>(-32768, 32767)) / 32768.0f;
}

void setControllerValues(FuzzedDataProvider& input) {
    sw::ControllerReadings& v = sw::ControllerValues;
    for (float* value : {&v.lt, &v.rt, &v.bt, &v.lsup, &v.lsdown, &v.lsleft, &v.lsright, &v.rsup,
                         &v.rsdown, &v.rsleft, &v.rsright, &v.lsud, &v.rsud, &v.lslr, &v.rslr}) {
        *value = controllerValue(input);
    }
}

// Mostly the three modes, but also any int at all, -1 and 3 included.
int logModeFrom(FuzzedDataProvider& input) {
    const int pick = input.ConsumeIntegralInRange<int>(0, 3);
    return pick < 3 ? pick : input.ConsumeIntegral<int>();
}

// Either anywhere, or just before a multiple of 120 so the periodic resend
// falls inside the frames run.
std::uint32_t frameCounterFrom(FuzzedDataProvider& input) {
    const auto counter = input.ConsumeIntegral<std::uint32_t>();
    if (input.ConsumeBool()) {
        return counter;
    }
    const auto framesBefore =
        input.ConsumeIntegralInRange<std::uint32_t>(1, static_cast<std::uint32_t>(kMaxFrames));
    return counter / kResendPeriod * kResendPeriod - framesBefore;
}

// What one pass starts from.
struct PassStart {
    SlotLines templates;
    SlotLines lastCommands;
    int logMode = 0;
    bool forceExecute = false;
    std::uint32_t frame = 0;  // frameCounter as the pass sees it
};

class DispatchSession {
public:
    DispatchSession() : host_(HostModel::create()) {
        addGameVariables();
        owner_ = host_->addPlugin("stickweaver");
        plugin_ = static_cast<stickweaver*>(getPlugin()->get());
        plugin_->cvarManager = host_->cvarManagerFor(owner_);
        plugin_->gameWrapper = host_->gameWrapperFor(owner_);
        plugin_->onLoad();
        host_->setDeliveryObserver([this](const HostModel::Delivery& d) { observe(d); });
    }

    ~DispatchSession() {
        host_->setDeliveryObserver(nullptr);
        host_->dropPlugin(owner_);
        deleteMe();
    }

    DispatchSession(const DispatchSession&) = delete;
    DispatchSession& operator=(const DispatchSession&) = delete;

    void setTemplate(std::size_t slot, const std::string& text) {
        const auto variable = host_->findVariable(sw::templateSlotName(slot));
        require(variable != nullptr && variable->setText(text).ok,
                "a template variable takes any text");
    }

    // Straight into the bound values: a host may not keep to the limits.
    void setSettings(int logMode, bool forceExecute) {
        *plugin_->logMode = logMode;
        *plugin_->forceExecute = forceExecute;
    }

    void runPass() {
        const PassStart start = passStart();
        frame_ = start.frame;
        seen_.clear();
        touchedPlugin_ = false;
        try {
            plugin_->processCommands();
        } catch (...) {
            fuzz_check::fail("nothing escapes processCommands as an exception");
        }
        require(sw::frameCounter == start.frame, "each pass adds one to frameCounter");
        require(delivery_matching::deliveriesFitSlots(start.lastCommands, lastCommands(), seen_),
                "each slot's last delivered line is what the host saw from it");
        if (!touchedPlugin_) {
            requireDecisionTable(start);
        }
    }

private:
    // A float, an int and a text variable for the direct set to find.
    void addGameVariables() {
        host_->registerVariable("boost_power", "1", "", {true, 0.0f, true, 10.0f}, true, true)
            ->setKind(host::VariableKind::Float);
        host_->registerVariable("steer", "0", "", {}, true, true)
            ->setKind(host::VariableKind::Float);
        host_->registerVariable("fov", "90", "", {true, 60.0f, true, 110.0f}, true, true)
            ->setKind(host::VariableKind::Int);
        host_->registerVariable("sens", "1", "", {}, true, true);
    }

    SlotLines lastCommands() const {
        SlotLines lines;
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            lines[slot] = plugin_->lastCommands[slot];
        }
        return lines;
    }

    PassStart passStart() const {
        PassStart start;
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            start.templates[slot] = *plugin_->commands[slot];
        }
        start.lastCommands = lastCommands();
        start.logMode = *plugin_->logMode;
        start.forceExecute = *plugin_->forceExecute;
        start.frame = sw::frameCounter + 1;  // unsigned: wraps as the counter does
        return start;
    }

    void observe(const HostModel::Delivery& delivery) {
        require(delivery.owner == owner_, "deliveries come from the plug-in");
        const bool directSet = delivery.kind == HostModel::Delivery::Kind::DirectSet;
        if (directSet) {
            observeDirectSet(delivery.variable);
        } else {
            observeExecuted(delivery.line, delivery.logFlag);
        }
        touchedPlugin_ =
            touchedPlugin_ || mentionsPluginVariable(directSet ? delivery.variable : delivery.line);
        seen_.push_back({directSet, delivery.variable, delivery.line});
    }

    // An executed line reaches the host before the host runs it, so the
    // settings read here are those the dispatch decided with.
    void observeExecuted(const std::string& line, bool logFlag) {
        const std::optional<bool> expectedFlag = logFlagFor(*plugin_->logMode, frame_);
        require(expectedFlag.has_value(), "log modes other than 0 to 2 deliver nothing");
        require(logFlag == *expectedFlag, "the log flag follows the log mode and the frame");
        if (!logFlag && !*plugin_->forceExecute) {
            require(!directSetClearlyPossible(line),
                    "a line that can set a known variable directly is not executed");
        }
    }

    // A direct set is seen after the set, which may have changed the log mode
    // or the forced-execute setting itself; then the settings read here are
    // no longer those the dispatch decided with.
    void observeDirectSet(const std::string& variable) {
        if (variable == sw::kLogModeSetting || variable == sw::kForceExecuteSetting) {
            return;
        }
        const std::optional<bool> expectedFlag = logFlagFor(*plugin_->logMode, frame_);
        require(expectedFlag.has_value(), "log modes other than 0 to 2 deliver nothing");
        require(!*expectedFlag, "a delivery with the log flag is never a direct set");
        require(!*plugin_->forceExecute, "forced execution never sets a variable directly");
    }

    bool directSetClearlyPossible(const std::string& line) const {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || line.find(' ', blank + 1) != std::string::npos) {
            return false;
        }
        return host_->findVariable(line.substr(0, blank)) != nullptr &&
               clearlyConverts(line.substr(blank + 1));
    }

    // Templates and settings stayed as they were at the start, so each slot's
    // outcome follows from the decision table alone.
    void requireDecisionTable(const PassStart& start) const {
        std::size_t next = 0;
        const SlotLines after = lastCommands();
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            const std::optional<std::string> line = deliveredLine(start, slot);
            if (!line) {
                require(after[slot] == start.lastCommands[slot],
                        "a slot that delivers nothing keeps its last line");
                continue;
            }
            require(next < seen_.size(), "every slot due to deliver delivers");
            const SeenDelivery& delivery = seen_[next++];
            const bool logFlag = *logFlagFor(start.logMode, start.frame);
            require(delivery_matching::deliveryFits(delivery, *line),
                    "a slot delivers its own line");
            require(!delivery.directSet || (!logFlag && !start.forceExecute),
                    "a direct set only without the log flag and without forced execution");
            require(after[slot] == *line, "a delivered line becomes the slot's last line");
        }
        require(next == seen_.size(), "no slot delivers more than once, none out of turn");
    }

    // The line a slot delivers in this pass, if any.
    static std::optional<std::string> deliveredLine(const PassStart& start, std::size_t slot) {
        const std::string& templateText = start.templates[slot];
        if (templateText.empty()) {
            return std::nullopt;
        }
        // Substituting again changes nothing: the controller values are as
        // the pass left them.
        const std::string substituted = sw::substituteVariables(templateText);
        if (substituted == templateText) {
            return std::nullopt;
        }
        std::string line = sw::evaluateCommandLine(substituted);
        if (!logFlagFor(start.logMode, start.frame)) {
            return std::nullopt;
        }
        if (line == start.lastCommands[slot] && !resendsUnchanged(start.logMode, start.frame)) {
            return std::nullopt;
        }
        return line;
    }

    std::shared_ptr<HostModel> host_;
    host::OwnerId owner_ = 0;
    stickweaver* plugin_ = nullptr;
    std::uint32_t frame_ = 0;
    std::vector<SeenDelivery> seen_;
    bool touchedPlugin_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    sw::frameCounter = frameCounterFrom(input);
    const int frames = input.ConsumeIntegralInRange<int>(1, kMaxFrames);

    DispatchSession session;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        session.setTemplate(slot, input.ConsumeRandomLengthString(kMaxTemplateLength));
    }
    session.setSettings(logModeFrom(input), input.ConsumeBool());
    for (int frame = 0; frame < frames; ++frame) {
        setControllerValues(input);
        if (frame > 0 && input.ConsumeBool()) {
            session.setSettings(logModeFrom(input), input.ConsumeBool());
        }
        if (frame > 0 && input.ConsumeBool()) {
            const auto slot = input.ConsumeIntegralInRange<std::size_t>(0, kSlots - 1);
            session.setTemplate(slot, input.ConsumeRandomLengthString(kMaxTemplateLength));
        }
        session.runPass();
    }
    return 0;
}
