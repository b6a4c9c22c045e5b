#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/text.h"
#include "stickweaver/templates/variable_substitution.h"

namespace sw {

// Why a slot's turn delivered nothing.
enum class TurnSkip : std::uint8_t {
    EmptyTemplate,      // nothing is typed in the slot
    PlayersOwnLine,     // substitution left the template as typed: no variable, no implied '*'
    LogModeOutOfRange,  // the log mode is outside 0 to 2
    LineUnchanged,      // the line is the slot's last delivered one, and no resend is due
};

// One delivery as the frame decided it: the slot, the line, the log flag, why
// it goes in this frame and how it goes, each as the rule decided it, as a
// code; a tool that shows them asks for the words (route_explanation.h).
struct SlotDelivery {
    std::size_t slot = 0;
    TextView line;  // valid until the frame runs again
    bool logFlag = false;
    DeliveryCause cause = DeliveryCause::LineChanged;
    DeliveryRoute route;  // with a candidate, its name refers into line
};

// The delivery a slot's line makes once the rule decided that it goes, with
// ForceExecute as read at that moment.
inline SlotDelivery deliveryFor(std::size_t slot, TextView line, const DeliveryDecision& decision,
                                bool forceExecute) {
    return {slot, line, decision.logFlag, decision.cause,
            deliveryRoute(line, forceExecute, decision.logFlag)};
}

// Each slot's last delivered line.
using SlotLines = std::array<Text, kTemplateSlots>;

// What a frame reads from its caller, each at the moment the plug-in's
// dispatch reads it: a turn reads its template and the log mode when it
// starts, and ForceExecute when it delivers. A template read here is used in
// place until its turn ends, so it must stay unchanged until then.
template <typename T>
concept FrameSettings = requires(T& settings, std::size_t slot) {
    { settings.templateText(slot) } -> std::convertible_to<TextView>;
    { settings.logMode() } -> std::convertible_to<int>;
    { settings.forceExecute() } -> std::convertible_to<bool>;
};

// Where the deliveries go, one call each, in slot order. A sink may also take
// skip(slot, TurnSkip) to hear why a turn delivered nothing.
template <typename T>
concept DeliverySink = requires(T& sink, const SlotDelivery& delivery) {
    sink.deliver(delivery);
};

// One active frame of the plug-in's dispatch: readings in, decisions out. The
// module runs its frames through this, and so does every tool that asks what
// a frame sends (explain, the live view, the playground, the benchmarks); none
// of them decides whether, when or how a line goes by itself. The frame keeps
// the nine TemplateLines; the caller keeps the last lines and the count of
// active frames and hands them in.
class TemplateFrame {
public:
    // Whether the frame keeps VariableTable up to date, as the module's own
    // substitution does. A tool's frame leaves it alone.
    enum class Table { LeftAlone, Refreshed };

    explicit TemplateFrame(Table table = Table::LeftAlone) : table_(table) {}

    // Adds 1 to activeFrames, then takes the nine slots in order. A slot's
    // line that is delivered goes to sink.deliver before the next turn starts
    // and is stored in lastLines only after deliver returns; whatever deliver
    // raises passes to the caller, with the later turns not taken. Raises
    // nothing else but std::bad_alloc.
    template <FrameSettings Settings, DeliverySink Sink>
    void run(const ControllerReadings& readings, SlotLines& lastLines, std::uint32_t& activeFrames,
             Settings& settings, Sink& sink);

    // After a run: the line a slot yielded (null when none), and its
    // TemplateLine (the substituted text, the failed words).
    const Text* line(std::size_t slot) const { return yielded_[slot]; }
    const TemplateLine& slotLine(std::size_t slot) const { return lines_[slot]; }

private:
    template <typename Sink>
    static void skip(Sink& sink, std::size_t slot, TurnSkip why) {
        if constexpr (requires { sink.skip(slot, why); }) {
            sink.skip(slot, why);
        }
    }

    std::array<TemplateLine, kTemplateSlots> lines_;
    std::array<const Text*, kTemplateSlots> yielded_{};
    Table table_;
};

// Inline: the module runs it every frame, and in a frame where nothing moved
// it is nearly all the work.
template <FrameSettings Settings, DeliverySink Sink>
void TemplateFrame::run(const ControllerReadings& readings, SlotLines& lastLines,
                        std::uint32_t& activeFrames, Settings& settings, Sink& sink) {
    // Unsigned, so the wrap after 2^32 active frames is well defined.
    ++activeFrames;
    // One reading for the whole frame: worked into substitution order once.
    const SubstitutionValues values = substitutionValues(readings);
    bool tableRefreshed = false;
    for (std::size_t slot = 0; slot < kTemplateSlots; ++slot) {
        yielded_[slot] = nullptr;
        const TextView templateText = settings.templateText(slot);
        const DeliverySchedule schedule = deliverySchedule(settings.logMode());
        if (templateText.empty()) {
            skip(sink, slot, TurnSkip::EmptyTemplate);
            continue;
        }
        // Every substitution refreshes the table; with one reading a frame,
        // the first of them is the one that can change it.
        if (table_ == Table::Refreshed && !tableRefreshed) {
            refreshVariableTable(values);
            tableRefreshed = true;
        }
        const Text* line = lines_[slot].yield(templateText, values);
        yielded_[slot] = line;
        if (line == nullptr) {
            skip(sink, slot, TurnSkip::PlayersOwnLine);
            continue;
        }
        const std::optional<DeliveryDecision> decision =
            decideDelivery(schedule, activeFrames, *line != lastLines[slot]);
        if (!decision) {
            skip(sink, slot,
                 schedule.delivers ? TurnSkip::LineUnchanged : TurnSkip::LogModeOutOfRange);
            continue;
        }
        sink.deliver(deliveryFor(slot, *line, *decision, settings.forceExecute()));
        lastLines[slot] = *line;
    }
}

}  // namespace sw
