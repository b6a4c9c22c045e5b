// The playground page's way into the template pipeline. Every answer the page
// shows (values, texts, line, route, failed words, which frames deliver) is
// computed here by the pipeline itself; this file only passes arguments in and
// writes the answers out as JSON for the page's script to read.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/gamepad_readings.h"
#include "stickweaver/templates/variable_substitution.h"
#include "web/json_writer.h"
#include "web/line_route.h"
#include "web/nine_template_frame.h"

namespace {

constexpr std::size_t kSlots = 9;

// What one template slot keeps from frame to frame, as the module keeps it.
struct SlotState {
    std::string templateText;
    sw::SubstitutionBuffers substitution;
    sw::CommandLineBuffers evaluation;
    std::string line;
    std::string lastDelivered;
};

std::array<SlotState, kSlots> slots;
std::uint32_t traceFrames = 0;
std::string answer;

sw::RawGamepad padOf(int lt, int rt, int lx, int ly, int rx, int ry) {
    return sw::RawGamepad{static_cast<std::uint8_t>(lt), static_cast<std::uint8_t>(rt),
                          static_cast<std::int16_t>(lx), static_cast<std::int16_t>(ly),
                          static_cast<std::int16_t>(rx), static_cast<std::int16_t>(ry)};
}

void writeValues(web::JsonWriter& json) {
    json.key("values").beginObject();
    for (const auto& [name, value] : sw::VariableTable) {
        json.key(name).number(value);
    }
    json.endObject();
}

void writeFailedWords(web::JsonWriter& json, const sw::CommandLineBuffers& evaluation) {
    json.key("failedWords").beginArray();
    for (const auto& span : evaluation.failedWords) {
        json.beginArray().number(span.start).number(span.length).endArray();
    }
    json.endArray();
}

// The host's explain prints a direct set's value with "%g"; its console
// stores the shortest text that reads back to the float.
std::string printfG(float value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
    return text.data();
}

void writeRoute(web::JsonWriter& json, const web::LineRoute& route) {
    json.key("route").beginObject().key("kind").string(web::routeKindName(route.kind));
    if (route.kind == web::RouteKind::DirectSetCandidate) {
        const float value = route.candidate.value;
        json.key("name").string(route.candidate.name).key("value").number(value);
        json.key("valueG").string(printfG(value));
        json.key("valueShortest").string(fmt::format("{}", value));
    } else if (route.kind == web::RouteKind::NotOneBlank) {
        json.key("blanks").number(route.blanks);
    }
    json.endObject();
}

// The value a line of the direct-set shape carries, settings aside: the
// number the page plots for its slot.
void writeLineValue(web::JsonWriter& json, const std::string& line) {
    const sw::DirectSetSplit split = sw::splitDirectSet(line);
    if (split.candidate) {
        json.key("lineValue").number(split.candidate->value);
    }
}

}  // namespace

extern "C" {

// What a template becomes for one pad reading, and how its line would go on
// a frame on which it changed.
EMSCRIPTEN_KEEPALIVE const char* sw_explain(const char* templateText, int lt, int rt, int lx,
                                            int ly, int rx, int ry, int forceExecute, int logMode) {
    sw::ControllerValues = sw::readingsFromGamepad(padOf(lt, rt, lx, ly, rx, ry));
    sw::SubstitutionBuffers substitution;
    sw::CommandLineBuffers evaluation;
    const std::string templ(templateText);
    const std::string& substituted = sw::substituteVariables(templ, substitution);
    web::JsonWriter json;
    json.beginObject();
    writeValues(json);
    json.key("empty").boolean(templ.empty());
    json.key("substituted").string(substituted);
    const bool unchanged = substituted == templ;
    json.key("unchanged").boolean(unchanged);
    std::string line;
    if (!unchanged) {
        sw::evaluateCommandLine(substituted, line, evaluation);
    }
    json.key("line").string(line);
    writeFailedWords(json, evaluation);
    writeLineValue(json, line);
    const std::optional<bool> logFlag = sw::deliveryLogFlag(logMode, 1, true);
    json.key("delivered").boolean(!templ.empty() && !unchanged && logFlag.has_value());
    json.key("resendsLogged")
        .boolean(sw::deliveryLogFlag(logMode, sw::kAlwaysLogPeriod, false).has_value());
    if (logFlag) {
        writeRoute(json, web::routeOf(line, forceExecute != 0, *logFlag));
    }
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void sw_set_template(int slot, const char* templateText) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) {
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

// One active frame of the dispatch: the pad is read, then every slot's line
// is made and delivered when the delivery rules say so.
EMSCRIPTEN_KEEPALIVE const char* sw_trace_frame(int lt, int rt, int lx, int ly, int rx, int ry,
                                                int forceExecute, int logMode) {
    sw::ControllerValues = sw::readingsFromGamepad(padOf(lt, rt, lx, ly, rx, ry));
    ++traceFrames;
    web::JsonWriter json;
    json.beginObject().key("frame").number(traceFrames).key("slots").beginArray();
    for (std::size_t index = 0; index < kSlots; ++index) {
        SlotState& slot = slots[index];
        json.beginObject();
        if (!slot.templateText.empty()) {
            const std::string& substituted =
                sw::substituteVariables(slot.templateText, slot.substitution);
            json.key("substituted").string(substituted);
            if (substituted != slot.templateText) {
                sw::evaluateCommandLine(substituted, slot.line, slot.evaluation);
                json.key("line").string(slot.line);
                writeFailedWords(json, slot.evaluation);
                writeLineValue(json, slot.line);
                const std::optional<bool> logFlag =
                    sw::deliveryLogFlag(logMode, traceFrames, slot.line != slot.lastDelivered);
                if (logFlag) {
                    json.key("logFlag").boolean(*logFlag);
                    writeRoute(json, web::routeOf(slot.line, forceExecute != 0, *logFlag));
                    slot.lastDelivered = slot.line;
                }
            }
        }
        json.endObject();
    }
    json.endArray();
    writeValues(json);
    json.endObject();
    answer = json.text();
    return answer.c_str();
}

// The benchmark's frames; the count of deliveries decided keeps the work from
// being optimised away.
EMSCRIPTEN_KEEPALIVE double sw_bench_frames(int first, int count) {
    static web::NineTemplateFrames frames;
    return static_cast<double>(
        frames.run(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)));
}

}  // extern "C"
