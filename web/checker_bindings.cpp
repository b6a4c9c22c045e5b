// The playground page's way into the template checker: each slot's findings
// and range, as the host program's check gives them (the same checker, the
// same host rule for set values, the page's list of known variables standing
// in for the host's console), and each slot's transfer curve, worked out by
// the module's own template line. This file passes arguments in and writes
// the answers out; it decides nothing the checker or the pipeline decides.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "stickweaver/checker/template_check.h"
#include "stickweaver/checker/template_range.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"
#include "web/check_verdict.h"
#include "web/json_writer.h"
#include "web/page_state.h"

namespace {

using sw::checker::RawInput;

constexpr std::array kRawInputs = {RawInput::LeftTrigger, RawInput::RightTrigger, RawInput::LeftX,
                                   RawInput::LeftY,       RawInput::RightX,       RawInput::RightY};

std::string answer;

std::string textOf(const char* text, int length) {
    return text && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// The page's list as the host's check takes its console: a name on the list
// is known, with its kind and limits; without a list every name is, a float
// without limits.
sw::checker::CheckSettings pageCheckSettings() {
    sw::checker::CheckSettings settings;
    if (web::page::knownVariables) {
        settings.variableKnown = [](std::string_view name) {
            return web::page::knownVariables->find(name) != web::page::knownVariables->end();
        };
    }
    settings.hostVerdict = [](std::string_view name, float value) {
        if (web::page::knownVariables &&
            web::page::knownVariables->find(name) == web::page::knownVariables->end()) {
            return sw::checker::HostVerdict{};
        }
        const web::KnownVariable variable = web::page::shapeOf(name);
        return web::checkVerdict(value, variable.kind, variable.limits);
    };
    return settings;
}

std::size_t inputIndex(RawInput input) {
    return static_cast<std::size_t>(input);
}

// {"findings": [{"position", "name", "sentence", "line"}], "range": [lines],
//  "inputs": [raw input indices, in the order the template first names them]}
void writeCheck(web::JsonWriter& json, const std::string& templateText,
                const sw::checker::TemplateCheck& check) {
    json.beginObject().key("findings").beginArray();
    for (const sw::checker::Finding& finding : check.findings) {
        json.beginObject().key("position").number(finding.position);
        json.key("name").string(finding.name).key("sentence").string(finding.sentence);
        json.key("line").string(sw::checker::findingLine(finding)).endObject();
    }
    json.endArray().key("range").beginArray();
    for (const std::string& line : sw::checker::rangeLines(check.range)) {
        json.string(line);
    }
    json.endArray().key("inputs").beginArray();
    for (const RawInput input : sw::checker::namedInputs(templateText)) {
        json.number(inputIndex(input));
    }
    json.endArray().endObject();
}

// Each slot's own check, kept until its template or the list changes: a
// sweep of a stick takes milliseconds, and a keystroke changes one slot.
struct CheckedSlot {
    std::string templateText;
    sw::checker::TemplateCheck check;
};
std::array<std::optional<CheckedSlot>, sw::kTemplateSlots> checked;
std::optional<web::KnownVariables> checkedWith;

bool sameVariable(const web::KnownVariable& a, const web::KnownVariable& b) {
    return a.kind == b.kind && a.limits.hasMin == b.limits.hasMin &&
           a.limits.hasMax == b.limits.hasMax &&
           (!a.limits.hasMin || a.limits.min == b.limits.min) &&
           (!a.limits.hasMax || a.limits.max == b.limits.max);
}

bool sameList(const std::optional<web::KnownVariables>& a,
              const std::optional<web::KnownVariables>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return std::equal(a->begin(), a->end(), b->begin(), b->end(), [](const auto& x, const auto& y) {
        return x.first == y.first && sameVariable(x.second, y.second);
    });
}

// A curve's points: for each reading of the input, the reading, the number
// the line carries (NaN without one) and what went wrong there (kNotSent,
// kWordFails). One template line per slot keeps each template's pieces.
constexpr double kNotSent = 1;
constexpr double kWordFails = 2;
std::vector<double> curvePoints;
std::array<sw::TemplateLine, sw::kTemplateSlots> curveLines;

}  // namespace

extern "C" {

// The six raw inputs as the checker names them, with their readings' ends:
// [{"name", "low", "high"}], in the order the checker's answers count them.
EMSCRIPTEN_KEEPALIVE const char* sw_raw_inputs() {
    web::JsonWriter json;
    json.beginArray();
    for (const RawInput input : kRawInputs) {
        const std::vector<int> ends = sw::checker::inputReadings(input, false, 2);
        json.beginObject().key("name").string(sw::checker::inputName(input));
        json.key("low").number(static_cast<float>(ends.front()));
        json.key("high").number(static_cast<float>(ends.back())).endObject();
    }
    json.endArray();
    answer = json.text();
    return answer.c_str();
}

// One template's check with the page's list of known variables, as the host
// program's check "TEMPLATE" gives it.
EMSCRIPTEN_KEEPALIVE const char* sw_check(const char* templateText, int templateLength) {
    const std::string text = textOf(templateText, templateLength);
    web::JsonWriter json;
    writeCheck(json, text, sw::checker::checkTemplate(text, pageCheckSettings()));
    answer = json.text();
    return answer.c_str();
}

// Every slot's check, as the host program's check gives them for its slots:
// an array of nine, null for an empty slot.
EMSCRIPTEN_KEEPALIVE const char* sw_check_slots() {
    if (!sameList(checkedWith, web::page::knownVariables)) {
        checked = {};
        checkedWith = web::page::knownVariables;
    }
    const sw::checker::CheckSettings settings = pageCheckSettings();
    std::array<sw::checker::TemplateCheck, sw::kTemplateSlots> checks;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        const std::string& text = web::page::templates[slot];
        if (!checked[slot] || checked[slot]->templateText != text) {
            checked[slot] = CheckedSlot{text, sw::checker::checkTemplate(text, settings)};
        }
        checks[slot] = checked[slot]->check;
    }
    sw::checker::addSameVariableFindings(web::page::templates, checks);
    web::JsonWriter json;
    json.beginArray();
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        const std::string& text = web::page::templates[slot];
        if (text.empty()) {
            json.beginObject().endObject();
        } else {
            writeCheck(json, text, checks[slot]);
        }
    }
    json.endArray();
    answer = json.text();
    return answer.c_str();
}

// A slot's transfer curve: its line's number over the readings of one raw
// input (a grid of points over its whole range with the ends, zero and its
// neighbours; every reading when points reaches the input's count), the
// other inputs at the readings given.
// Returns how many points sw_curve_points holds (three numbers each); 0 for
// a slot or input that is not one.
EMSCRIPTEN_KEEPALIVE int sw_curve(int slot, int input, int lt, int rt, int lx, int ly, int rx,
                                  int ry, int points) {
    curvePoints.clear();
    if (slot < 0 || static_cast<std::size_t>(slot) >= sw::kTemplateSlots || input < 0 ||
        static_cast<std::size_t>(input) >= kRawInputs.size() || points < 2) {
        return 0;
    }
    const RawInput swept = kRawInputs[static_cast<std::size_t>(input)];
    const bool trigger = swept == RawInput::LeftTrigger || swept == RawInput::RightTrigger;
    const int count = trigger ? 256 : 65536;
    const std::vector<int> readings =
        sw::checker::inputReadings(swept, points >= count, static_cast<std::size_t>(points));
    sw::RawGamepad pad{static_cast<std::uint8_t>(lt), static_cast<std::uint8_t>(rt),
                       static_cast<std::int16_t>(lx), static_cast<std::int16_t>(ly),
                       static_cast<std::int16_t>(rx), static_cast<std::int16_t>(ry)};
    const std::string& text = web::page::templates[static_cast<std::size_t>(slot)];
    sw::TemplateLine& line = curveLines[static_cast<std::size_t>(slot)];
    curvePoints.reserve(readings.size() * 3);
    for (const int reading : readings) {
        sw::checker::setInput(pad, swept, reading);
        const sw::Text* yielded =
            line.yield(text, sw::substitutionValues(sw::readingsFromGamepad(pad)));
        const std::optional<sw::DirectSetCandidate> shape =
            yielded ? sw::directSetShape(*yielded) : std::nullopt;
        curvePoints.push_back(reading);
        curvePoints.push_back(shape ? static_cast<double>(shape->value)
                                    : std::numeric_limits<double>::quiet_NaN());
        curvePoints.push_back(!yielded ? kNotSent : !line.failedWords().empty() ? kWordFails : 0);
    }
    return static_cast<int>(readings.size());
}

// Where sw_curve leaves its points; the place moves with each call.
EMSCRIPTEN_KEEPALIVE const double* sw_curve_points() {
    return curvePoints.data();
}

// The benchmark's sweep: the range of a template alone, no findings; the
// count of readings keeps the work from being optimised away.
EMSCRIPTEN_KEEPALIVE double sw_bench_range(const char* templateText, int templateLength) {
    return static_cast<double>(
        sw::checker::templateRange(textOf(templateText, templateLength)).readings);
}

}  // extern "C"
