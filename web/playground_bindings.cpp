// The playground page's way into the template pipeline. Every answer the page
// shows (values, texts, line, route, failed words, what a frame delivers and
// what the host would make of it) is computed by the pipeline's own frame and
// the host's own rule for values, both compiled in; this file only passes
// arguments in and writes the answers out as JSON for the page.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/delivery.h"
#include "host/value_rule.h"
#include "host_program/console/line_reader.h"
#include "src/value_text.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/route_explanation.h"
#include "stickweaver/templates/template_explanation.h"
#include "stickweaver/templates/template_frame.h"
#include "web/json_writer.h"
#include "web/known_variables.h"
#include "web/nine_template_frame.h"
#include "web/page_state.h"
#include "web/page_update.h"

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

using web::page::knownVariables;
using web::page::shapeOf;
using web::page::templates;
std::array<std::optional<SentSlot>, sw::kTemplateSlots> sent;

// The page's frame, as the module runs its own: the trace's last lines and
// active frames while a trace runs, scratch ones otherwise (the page shows
// each slot's line on every update, traced or not).
sw::TemplateFrame pageFrame;
sw::SlotLines traceLast;
std::uint32_t traceFrames = 0;
sw::SlotLines untracedLast;
std::uint32_t untracedFrames = 0;

std::string answer;
constexpr std::size_t valueCount = sw::kControllerValueTable.size();
std::array<double, valueCount + sw::kTemplateSlots> updateNumbers{};

std::string textOf(const char* text, int length) {
    return text && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

sw::ControllerReadings readingsOf(int lt, int rt, int lx, int ly, int rx, int ry) {
    return sw::readingsFromGamepad(
        sw::RawGamepad{static_cast<std::uint8_t>(lt), static_cast<std::uint8_t>(rt),
                       static_cast<std::int16_t>(lx), static_cast<std::int16_t>(ly),
                       static_cast<std::int16_t>(rx), static_cast<std::int16_t>(ry)});
}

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

// What the host would make of a direct set, said beforehand as explain says it.
void addVerdict(sw::RouteExplanation& route) {
    if (route.kind == sw::RouteKind::Direct) {
        const web::KnownVariable variable = shapeOf(route.name);
        route.verdict = host::verdictAheadOfSet(route.value, variable.kind, variable.limits);
    }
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

void writeValues(web::JsonWriter& json, const sw::ControllerReadings& readings) {
    json.key("values").beginArray();
    for (const sw::ControllerValue& value : sw::kControllerValueTable) {
        json.number(readings.*value.member);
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

// The number a line carries, settings aside: what the page plots for its
// slot, NaN without one. A line carries one only in the shape a direct set
// takes.
double lineNumber(const std::string* line) {
    const std::optional<sw::DirectSetCandidate> shape =
        line ? sw::directSetShape(*line) : std::nullopt;
    return shape ? static_cast<double>(shape->value) : std::numeric_limits<double>::quiet_NaN();
}

void writeRoute(web::JsonWriter& json, const sw::RouteExplanation& route) {
    json.key("route").beginObject().key("kind").string(kindName(route.kind));
    if (route.kind == sw::RouteKind::Direct) {
        json.key("name").string(route.name).key("value").number(route.value);
        json.key("verdict").string(route.verdict);
    }
    if (route.kind == sw::RouteKind::Command) {
        json.key("logFlag").boolean(route.logFlag);
    }
    json.key("reason").string(route.reason);
    json.endObject();
    json.key("delivery").string(route.delivery());
}

// The host's answer to a delivery, as its trace writes it: the page's list of
// variables stands in for the host's console.
struct PageConsole {
    const sw::RouteSettings& settings;
    std::uint32_t frame;
    std::array<std::string, sw::kTemplateSlots>& traced;

    void deliver(const sw::SlotDelivery& delivery) {
        const sw::RouteExplanation route =
            sw::explainDelivered(delivery, settings.logMode, settings.variableExists);
        host::Delivery record{};
        record.kind = host::Delivery::Kind::Executed;
        record.line = std::string(delivery.line);
        record.logFlag = delivery.logFlag;
        if (route.kind == sw::RouteKind::Direct) {
            const web::KnownVariable variable = shapeOf(route.name);
            record.kind = host::Delivery::Kind::DirectSet;
            record.variable = route.name;
            record.delivered = host::value_text::formatFloat(route.value);
            record.outcome = host::numberOutcome(route.value, variable.kind, variable.limits);
            record.value = host::storedText(record.outcome, variable.kind);
        }
        traced[delivery.slot] = host::traceLine(record, "stickweaver", frame);
    }
};

struct PageSettings {
    int mode;
    bool forced;

    sw::TextView templateText(std::size_t slot) const { return templates[slot]; }
    int logMode() const { return mode; }
    bool forceExecute() const { return forced; }
};

struct Untraced {
    void deliver(const sw::SlotDelivery&) {}
};

bool sameWords(const std::vector<sw::CommandLineBuffers::WordSpan>& a,
               const std::vector<sw::CommandLineBuffers::WordSpan>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.length == y.length;
    });
}

// Whether delivery is the route's sentence, without putting it together.
bool deliveryIs(const sw::RouteExplanation& route, std::string_view delivery) {
    return delivery.size() == route.reason.size() + route.verdict.size() + route.when.size() &&
           delivery.starts_with(route.reason) && delivery.ends_with(route.when) &&
           delivery.substr(route.reason.size(), route.verdict.size()) == route.verdict;
}

// A slot's texts for sw_update, each one only when it is not what the page
// was last given: "substituted", "line" with "failedWords", and the route as
// "kind" with its "delivery" sentence.
void writeChangedExplanation(web::JsonWriter& json, std::size_t slot,
                             const sw::RouteSettings& settings) {
    const bool first = !sent[slot];
    SentSlot& was = first ? sent[slot].emplace() : *sent[slot];
    static const std::string none;
    const std::string& templateText = templates[slot];
    const std::string& substituted =
        templateText.empty() ? none : pageFrame.slotLine(slot).substituted();
    if (first || substituted != was.substituted) {
        was.substituted = substituted;
        json.key("substituted").string(was.substituted);
    }
    static const std::vector<sw::CommandLineBuffers::WordSpan> noWords;
    const std::string* line = pageFrame.line(slot);
    const std::string& lineText = line ? *line : none;
    const auto& failedWords = line ? pageFrame.slotLine(slot).failedWords() : noWords;
    if (first || lineText != was.line || !sameWords(failedWords, was.failedWords)) {
        was.line = lineText;
        was.failedWords = failedWords;
        json.key("line").string(was.line);
        writeFailedWords(json, failedWords);
    }
    sw::RouteExplanation route = sw::explainChangedLine(templateText, line, settings);
    addVerdict(route);
    if (first || route.kind != was.kind || !deliveryIs(route, was.delivery)) {
        was.kind = route.kind;
        was.delivery = route.delivery();
        json.key("kind").string(kindName(route.kind)).key("delivery").string(was.delivery);
    }
}

}  // namespace

namespace web {

std::uint32_t nextTraceFrame() {
    return traceFrames + 1;
}

const char* pageUpdate(const sw::ControllerReadings& readings, int forceExecute, int logMode,
                       int traceFrame, std::string_view tracedBefore) {
    const sw::RouteSettings settings = routeSettings(forceExecute != 0, logMode);
    PageSettings frameSettings{logMode, forceExecute != 0};
    std::array<std::string, sw::kTemplateSlots> traced;
    if (traceFrame != 0) {
        PageConsole console{settings, traceFrames + 1, traced};
        pageFrame.run(readings, traceLast, traceFrames, frameSettings, console);
    } else {
        Untraced nothing;
        pageFrame.run(readings, untracedLast, untracedFrames, frameSettings, nothing);
    }
    for (std::size_t index = 0; index < valueCount; ++index) {
        updateNumbers[index] = readings.*sw::kControllerValueTable[index].member;
    }
    web::JsonWriter json;
    json.beginObject();
    if (traceFrame != 0) {
        json.key("frame").number(traceFrames);
        if (!tracedBefore.empty()) {
            json.key("tracedBefore").string(tracedBefore);
        }
    }
    json.key("slots").beginArray();
    for (std::size_t slot = 0; slot < templates.size(); ++slot) {
        json.beginObject();
        writeChangedExplanation(json, slot, settings);
        updateNumbers[valueCount + slot] = lineNumber(pageFrame.line(slot));
        if (!traced[slot].empty()) {
            json.key("traced").string(traced[slot]);
        }
        json.endObject();
    }
    json.endArray().endObject();
    answer = json.text();
    return answer.c_str();
}

}  // namespace web

extern "C" {

// Texts come in as a place and a length in bytes: the page writes them into
// memory it took with malloc, not onto the stack, which a long text would
// overrun, and a length keeps every byte the page checked.

// What a template becomes for one pad reading, and how its line would go on
// a frame on which it changed, as a frame of its own decides it.
EMSCRIPTEN_KEEPALIVE const char* sw_explain(const char* templateText, int templateLength, int lt,
                                            int rt, int lx, int ly, int rx, int ry,
                                            int forceExecute, int logMode) {
    const sw::ControllerReadings readings = readingsOf(lt, rt, lx, ly, rx, ry);
    const std::string text = textOf(templateText, templateLength);
    sw::TemplateExplanation explained =
        sw::explainTemplate(text, readings, routeSettings(forceExecute != 0, logMode));
    addVerdict(explained.route);
    web::JsonWriter json;
    json.beginObject();
    writeValues(json, readings);
    json.key("substituted").string(explained.substituted);
    json.key("line").string(explained.line);
    writeFailedWords(json, explained.failedWords);
    if (const double value = lineNumber(&explained.line); !std::isnan(value)) {
        json.key("lineValue").number(static_cast<float>(value));  // exact: it was a float
    }
    writeRoute(json, explained.route);
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

// Every slot's template at once, as the page shows them in each update: one
// active frame of the module's dispatch, run by the pipeline's frame with the
// page's templates and settings. The numbers go to sw_update_numbers, the
// texts into the answer only where they differ from the last answer's (see
// SentSlot). With traceFrame set the frame is one of the trace: a slot that
// delivers in it says so under "traced", as the host program's trace writes
// the line.
EMSCRIPTEN_KEEPALIVE const char* sw_update(int lt, int rt, int lx, int ly, int rx, int ry,
                                           int forceExecute, int logMode, int traceFrame) {
    return web::pageUpdate(readingsOf(lt, rt, lx, ly, rx, ry), forceExecute, logMode, traceFrame,
                           {});
}

// Where sw_update leaves its numbers, which the page reads from memory: the
// fifteen values in the table's order, then each slot's line number (NaN
// where its line carries none). The place never moves.
EMSCRIPTEN_KEEPALIVE const double* sw_update_numbers() {
    return updateNumbers.data();
}

// The next sw_update answers every field of every slot, as the first does.
EMSCRIPTEN_KEEPALIVE void sw_update_resend() {
    for (std::optional<SentSlot>& slot : sent) {
        slot.reset();
    }
}

// The console names the page shows: the slots, the settings it offers, and
// the fifteen values with the low end of each one's range; and the longest
// template the page takes, in bytes: the host's line limit.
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
    json.key("lineLimit").number(host_program::kMaxLineLength);
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

// The game's variables the page knows, one entry a line (known_variables.h);
// listGiven 0: no list, every name counts as known. Returns "" or, for an
// entry that does not read, {"entry": its line from 0, "error": why}; the
// list is then left as it was.
EMSCRIPTEN_KEEPALIVE const char* sw_set_known_variables(const char* entries, int entriesLength,
                                                        int listGiven) {
    answer.clear();
    if (listGiven == 0) {
        knownVariables.reset();
        return answer.c_str();
    }
    web::KnownVariableError error;
    if (auto variables = web::readKnownVariables(textOf(entries, entriesLength), error)) {
        knownVariables = std::move(variables);
        return answer.c_str();
    }
    web::JsonWriter json;
    json.beginObject().key("entry").number(error.line).key("error").string(error.text).endObject();
    answer = json.text();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void sw_set_template(int slot, const char* templateText, int templateLength) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < templates.size()) {
        templates[static_cast<std::size_t>(slot)] = textOf(templateText, templateLength);
    }
}

// Starts a trace afresh: nothing delivered yet, no active frame counted.
EMSCRIPTEN_KEEPALIVE void sw_trace_reset() {
    traceFrames = 0;
    traceLast = {};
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
