// The playground page's way into the template pipeline. Every answer the page
// shows (values, texts, line, route, failed words, which frames deliver) is
// computed here by the pipeline itself, through the same TemplateLine,
// delivery rules and value table as the module's dispatch; this file only
// passes arguments in and writes the answers out as JSON for the page.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/route_explanation.h"
#include "stickweaver/templates/template_line.h"
#include "web/json_writer.h"
#include "web/nine_template_frame.h"

namespace {

// A slot's texts as sw_update last answered them: the page keeps what it was
// given, so a field that did not change is left out of the next answer and
// neither handed over nor parsed again.
struct SentSlot {
    std::string substituted;
    std::string line;
    std::vector<sw::CommandLineBuffers::WordSpan> failedWords;
    sw::RouteKind kind = sw::RouteKind::None;
    std::string delivery;
};

// What one template slot keeps from frame to frame, as the module keeps it,
// and what the page was last told about it.
struct SlotState {
    std::string templateText;
    sw::TemplateLine line;
    std::string lastDelivered;
    std::optional<SentSlot> sent;
};

std::array<SlotState, sw::kTemplateSlots> slots;
std::uint32_t traceFrames = 0;
std::string answer;
constexpr std::size_t valueCount = sw::kControllerValueTable.size();
std::array<double, valueCount + sw::kTemplateSlots> updateNumbers{};

sw::RawGamepad padOf(int lt, int rt, int lx, int ly, int rx, int ry) {
    return sw::RawGamepad{static_cast<std::uint8_t>(lt), static_cast<std::uint8_t>(rt),
                          static_cast<std::int16_t>(lx), static_cast<std::int16_t>(ly),
                          static_cast<std::int16_t>(rx), static_cast<std::int16_t>(ry)};
}

// The fifteen values in the table's order; their names and ranges the page
// reads once (sw_console_names).
void writeValues(web::JsonWriter& json) {
    json.key("values").beginArray();
    for (const sw::ControllerValue& value : sw::kControllerValueTable) {
        json.number(sw::ControllerValues.*value.member);
    }
    json.endArray();
}

void writeFailedWords(web::JsonWriter& json,
                      const std::vector<sw::CommandLineBuffers::WordSpan>& failedWords) {
    json.key("failedWords").beginArray();
    for (const auto& span : failedWords) {
        json.beginArray().number(span.start).number(span.length).endArray();
    }
    json.endArray();
}

// The page's list of the game's variables; without one every name counts as
// known, as the route explanation takes an empty lookup.
std::optional<std::set<std::string, std::less<>>> knownVariables;

sw::RouteSettings routeSettings(bool forceExecute, int logMode) {
    sw::RouteSettings settings;
    settings.logMode = logMode;
    settings.forceExecute = forceExecute;
    if (knownVariables) {
        settings.variableExists = [](std::string_view name) {
            return knownVariables->find(name) != knownVariables->end();
        };
    }
    return settings;
}

std::string_view kindName(sw::RouteKind kind) {
    switch (kind) {
        case sw::RouteKind::None:
            return "none";
        case sw::RouteKind::Command:
            return "command";
        case sw::RouteKind::Direct:
            return "direct";
    }
    return "unknown";
}

// The route as the pipeline explains it. A direct set's value goes with the text the console stores
// for it: the shortest that reads back to the float.
void writeRoute(web::JsonWriter& json, const sw::RouteExplanation& route) {
    json.key("route").beginObject().key("kind").string(kindName(route.kind));
    if (route.kind == sw::RouteKind::Direct) {
        json.key("name").string(route.name).key("value").number(route.value);
        json.key("valueText").string(fmt::format("{}", route.value));
    }
    if (route.kind == sw::RouteKind::Command) {
        json.key("logFlag").boolean(route.logFlag);
    }
    json.key("reason").string(route.reason);
    json.endObject();
}

// The number a line carries, settings aside: what the page plots for its
// slot, NaN without one. A line carries one only in the shape a direct set
// takes.
double lineNumber(const std::string* line) {
    if (line == nullptr) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const sw::DeliveryRoute route = sw::deliveryRoute(*line, false, false);
    return route.candidate ? static_cast<double>(route.candidate->value)
                           : std::numeric_limits<double>::quiet_NaN();
}

void writeLine(web::JsonWriter& json, const sw::TemplateLine& slotLine, const std::string& line) {
    json.key("line").string(line);
    writeFailedWords(json, slotLine.failedWords());
    if (const double value = lineNumber(&line); !std::isnan(value)) {
        json.key("lineValue").number(static_cast<float>(value));  // exact: it was a float
    }
}

// The fields of one explanation, into the object being written; line is what
// slotLine yielded for templateText.
void writeExplanation(web::JsonWriter& json, const sw::TemplateLine& slotLine,
                      const std::string& templateText, const std::string* line,
                      const sw::RouteSettings& settings) {
    json.key("substituted").string(templateText.empty() ? std::string() : slotLine.substituted());
    if (line) {
        writeLine(json, slotLine, *line);
    } else {
        json.key("line").string("").key("failedWords").beginArray().endArray();
    }
    const sw::RouteExplanation route = sw::explainDelivery(templateText, line, settings);
    writeRoute(json, route);
    json.key("when").string(route.when);
}

// A delivery in the trace, as short as the page's line for it allows:
// ["set", name, the value's text] or ["execute", log flag].
void writeDelivery(web::JsonWriter& json, const sw::RouteExplanation& route) {
    json.key("traced").beginArray();
    if (route.kind == sw::RouteKind::Direct) {
        json.string("set").string(route.name).string(fmt::format("{}", route.value));
    } else {
        json.string("execute").boolean(route.logFlag);
    }
    json.endArray();
}

// The dispatch's decision for a slot's line in the trace's current frame.
void writeTraced(web::JsonWriter& json, SlotState& slot, const std::string& line, int logMode,
                 const sw::RouteSettings& settings) {
    const std::optional<bool> logFlag =
        sw::deliveryLogFlag(logMode, traceFrames, line != slot.lastDelivered);
    if (logFlag) {
        writeDelivery(json, sw::explainRoute(line, *logFlag, settings));
        slot.lastDelivered = line;
    }
}

void storeValueNumbers() {
    for (std::size_t index = 0; index < valueCount; ++index) {
        updateNumbers[index] = sw::ControllerValues.*sw::kControllerValueTable[index].member;
    }
}

bool sameWords(const std::vector<sw::CommandLineBuffers::WordSpan>& a,
               const std::vector<sw::CommandLineBuffers::WordSpan>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.length == y.length;
    });
}

// Whether delivery is the route's sentence, without putting it together.
bool deliveryIs(const sw::RouteExplanation& route, std::string_view delivery) {
    return delivery.size() == route.reason.size() + route.when.size() &&
           delivery.starts_with(route.reason) && delivery.ends_with(route.when);
}

// writeExplanation's texts for sw_update, each one only when it is not what
// the page was last given: "substituted", "line" with "failedWords", and the
// route as "kind" with its "delivery" sentence.
void writeChangedExplanation(web::JsonWriter& json, SlotState& slot, const std::string* line,
                             const sw::RouteSettings& settings) {
    const bool first = !slot.sent;
    SentSlot& sent = first ? slot.sent.emplace() : *slot.sent;
    static const std::string none;
    const std::string& substituted = slot.templateText.empty() ? none : slot.line.substituted();
    if (first || substituted != sent.substituted) {
        sent.substituted = substituted;
        json.key("substituted").string(sent.substituted);
    }
    static const std::vector<sw::CommandLineBuffers::WordSpan> noWords;
    const std::string& lineText = line ? *line : none;
    const auto& failedWords = line ? slot.line.failedWords() : noWords;
    if (first || lineText != sent.line || !sameWords(failedWords, sent.failedWords)) {
        sent.line = lineText;
        sent.failedWords = failedWords;
        json.key("line").string(sent.line);
        writeFailedWords(json, failedWords);
    }
    const sw::RouteExplanation route = sw::explainDelivery(slot.templateText, line, settings);
    if (first || route.kind != sent.kind || !deliveryIs(route, sent.delivery)) {
        sent.kind = route.kind;
        sent.delivery = route.delivery();
        json.key("kind").string(kindName(route.kind)).key("delivery").string(sent.delivery);
    }
}

}  // namespace

extern "C" {

// What a template becomes for one pad reading, and how its line would go on
// a frame on which it changed.
EMSCRIPTEN_KEEPALIVE const char* sw_explain(const char* templateText, int lt, int rt, int lx,
                                            int ly, int rx, int ry, int forceExecute, int logMode) {
    sw::ControllerValues = sw::readingsFromGamepad(padOf(lt, rt, lx, ly, rx, ry));
    sw::TemplateLine slotLine;
    web::JsonWriter json;
    json.beginObject();
    writeValues(json);
    const std::string text = templateText;
    const std::string* line = slotLine.yield(text);
    writeExplanation(json, slotLine, text, line, routeSettings(forceExecute != 0, logMode));
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

// The same for every slot's template at once, as the page shows them in each
// update. Each slot keeps its TemplateLine, so a template that did not change
// is not looked through again. The numbers go to sw_update_numbers, the
// texts into the answer only where they differ from the last answer's (see
// SentSlot). With traceFrame set the reading is also one active frame of the
// module's dispatch: a slot whose line is delivered in it says how, under
// "traced".
EMSCRIPTEN_KEEPALIVE const char* sw_update(int lt, int rt, int lx, int ly, int rx, int ry,
                                           int forceExecute, int logMode, int traceFrame) {
    sw::ControllerValues = sw::readingsFromGamepad(padOf(lt, rt, lx, ly, rx, ry));
    const sw::RouteSettings settings = routeSettings(forceExecute != 0, logMode);
    storeValueNumbers();
    web::JsonWriter json;
    json.beginObject();
    if (traceFrame != 0) {
        json.key("frame").number(++traceFrames);
    }
    json.key("slots").beginArray();
    for (std::size_t index = 0; index < slots.size(); ++index) {
        SlotState& slot = slots[index];
        json.beginObject();
        const std::string* line = slot.line.yield(slot.templateText);
        writeChangedExplanation(json, slot, line, settings);
        updateNumbers[valueCount + index] = lineNumber(line);
        if (traceFrame != 0 && line != nullptr) {
            writeTraced(json, slot, *line, logMode, settings);
        }
        json.endObject();
    }
    json.endArray().endObject();
    answer = json.text();
    return answer.c_str();
}

// Where sw_update leaves its numbers, which the page reads from memory: the
// fifteen values in the table's order, then each slot's line number (NaN
// where its line carries none). The place never moves.
EMSCRIPTEN_KEEPALIVE const double* sw_update_numbers() {
    return updateNumbers.data();
}

// The next sw_update answers every field of every slot, as the first does.
EMSCRIPTEN_KEEPALIVE void sw_update_resend() {
    for (SlotState& slot : slots) {
        slot.sent.reset();
    }
}

// The console names the page shows: the slots, the settings it offers, and
// the fifteen values with the low end of each one's range.
EMSCRIPTEN_KEEPALIVE const char* sw_console_names() {
    web::JsonWriter json;
    json.beginObject().key("slots").beginArray();
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        json.string(sw::templateSlotName(slot));
    }
    json.endArray();
    json.key("forceExecute").string(sw::kForceExecuteSetting);
    json.key("logMode").string(sw::kLogModeSetting);
    json.key("values").beginArray();
    for (const sw::ControllerValue& value : sw::kControllerValueTable) {
        json.beginObject().key("name").string(value.name);
        json.key("low").number(value.range == sw::ValueRange::ZeroToOne ? 0.0f : -1.0f);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

// The game's variables the page knows, one a line; listGiven 0: no list,
// every name counts as known.
EMSCRIPTEN_KEEPALIVE void sw_set_known_variables(const char* names, int listGiven) {
    if (listGiven == 0) {
        knownVariables.reset();
        return;
    }
    knownVariables.emplace();
    std::string_view rest = names;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) {
            knownVariables->emplace(rest.substr(0, end));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

EMSCRIPTEN_KEEPALIVE void sw_set_template(int slot, const char* templateText) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size()) {
        slots[static_cast<std::size_t>(slot)].templateText = templateText;
    }
}

// Starts a trace afresh: nothing delivered yet, no active frame counted.
EMSCRIPTEN_KEEPALIVE void sw_trace_reset() {
    traceFrames = 0;
    for (SlotState& slot : slots) {
        slot.lastDelivered.clear();
    }
}

// The benchmark's frames; the count of deliveries decided keeps the work from
// being optimised away.
EMSCRIPTEN_KEEPALIVE double sw_bench_frames(int first, int count) {
    static web::NineTemplateFrames frames;
    return static_cast<double>(
        frames.run(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)));
}

// The benchmark's nine templates, for the page's own timing with the same.
EMSCRIPTEN_KEEPALIVE const char* sw_bench_templates() {
    web::JsonWriter json;
    json.beginArray();
    for (const char* templateText : web::NineTemplateFrames::templates()) {
        json.string(templateText);
    }
    json.endArray();
    answer = json.text();
    return answer.c_str();
}

}  // extern "C"
