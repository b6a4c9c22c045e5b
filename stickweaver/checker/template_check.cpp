/*
 * Works a template out over its controller readings and lists what its author may not expect.
 * checkTemplate starts with the findings of the text alone, lets templateRange go through the
 * readings while a callback tallies the host's verdicts, and turns both into further findings. The
 * order of these steps matters, because later ones look up what earlier ones added to avoid
 * telling the same thing twice. checkSlots checks each slot this way and then compares the slots
 * with each other; rangeLines and findingLine write the results as text.
 */
#include "stickweaver/checker/template_check.h"

#include <algorithm>
#include <map>

#include "stickweaver/checker/text_findings.h"
#include "stickweaver/templates/number_text.h"

namespace sw::checker {
namespace {

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string numberText(float value) {
    return formatSixDecimals(value);
}

// "at 3 of 256 readings (left trigger 0 to left trigger 2)"
std::string readingsPhrase(const Readings& readings, const TemplateRange& range) {
    // The word "grid" marks a count out of sampled readings only, as in "at 3 of 256 grid
    // readings".
    std::string text = "at " + std::to_string(readings.count) + " of " +
                       std::to_string(range.readings) + (range.everyReading ? "" : " grid") +
                       " readings";
    if (readings.first) {
        text += " (" + readingText(*readings.first, range.inputs);
        // A single reading is named alone, not as a span from itself to itself.
        if (readings.count > 1 && readings.last) {
            text += " to " + readingText(*readings.last, range.inputs);
        }
        text += ")";
    }
    return text;
}

// Finds the words as they stand at this one reading, so pad should be a reading the finding is
// about. A word the line does not have gives byte 0.
std::size_t positionOfWord(TextView templateText, const RawGamepad& pad, std::size_t word) {
    const std::vector<std::size_t> positions =
        wordPositions(templateText, readingsFromGamepad(pad));
    return word < positions.size() ? positions[word] : 0;
}

bool hasFinding(const std::vector<Finding>& findings, const char* name, std::size_t position) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& finding) {
        return finding.name == name && finding.position == position;
    });
}

// What the host made of the direct sets of one variable, by verdict.
struct VerdictTally {
    Readings readings;
    // Taken from the first reading tallied; later ones only add to readings.
    std::string words;
    std::string name;
};
using VerdictTallies = std::map<std::pair<HostVerdict::Kind, std::string>, VerdictTally>;

// Works out only the first failing reading again to learn which words fail there; the count in the
// sentence still covers the whole range.
void failingWords(TextView templateText, const TemplateRange& range,
                  std::vector<Finding>& findings) {
    if (!range.wordFails.first) {
        return;
    }
    for (const Finding& failed :
         textFindingsAt(templateText, readingsFromGamepad(*range.wordFails.first))) {
        // A failure the text's own findings already hold at this byte is left out, so those
        // findings must be in the list before this runs.
        if (failed.name != "arithmetic-fails" ||
            hasFinding(findings, "arithmetic-fails", failed.position)) {
            continue;
        }
        addFinding(findings, {failed.position, "fails-at-readings",
                              readingsPhrase(range.wordFails, range) + ", " + failed.sentence});
    }
}

void valueFindings(TextView templateText, const TemplateRange& range,
                   std::vector<Finding>& findings) {
    for (const SentValue& value : range.values) {
        const std::string what =
            value.directSet ? "the value set into " + value.label : "the value of " + value.label;
        if (value.notANumber.first) {
            addFinding(findings, {positionOfWord(templateText, *value.notANumber.first, value.word),
                                  "not-a-number",
                                  readingsPhrase(value.notANumber, range) + " " + what +
                                      " is not a number: \"nan\" is sent"});
        }
        // Not an else of the test above: one value may be infinite at some readings and not a
        // number at others, and then gets both findings.
        if (value.infinite.first) {
            addFinding(findings,
                       {positionOfWord(templateText, *value.infinite.first, value.word), "infinite",
                        readingsPhrase(value.infinite, range) + " " + what +
                            " is infinite: \"inf\" or \"-inf\" is sent"});
        }
    }
}

// Must run after valueFindings, whose findings at the same byte make a refusal redundant.
void verdictFindings(TextView templateText, const TemplateRange& range,
                     const VerdictTallies& tallies, std::vector<Finding>& findings) {
    for (const auto& [key, tally] : tallies) {
        // In a line that sets a variable, word 0 is the name and word 1 the value. first can be
        // read untested because a tally is made only when a reading is added to it.
        const std::size_t position = positionOfWord(templateText, *tally.readings.first, 1);
        // A value that is not a number or infinite is found as such already.
        if (key.first == HostVerdict::Kind::Refused &&
            (hasFinding(findings, "not-a-number", position) ||
             hasFinding(findings, "infinite", position))) {
            continue;
        }
        // Taken is never tallied, so the last name is left for conversions.
        const char* name = key.first == HostVerdict::Kind::Refused   ? "host-refuses"
                           : key.first == HostVerdict::Kind::Clamped ? "host-clamps"
                                                                     : "host-converts";
        addFinding(findings, {position, name,
                              readingsPhrase(tally.readings, range) + " the value set into " +
                                  tally.name + " is not taken as sent: " + tally.words});
    }
}

void unknownVariables(TextView templateText, const TemplateRange& range,
                      const CheckSettings& settings, std::vector<Finding>& findings) {
    // Without this callback nothing can be said about which names the host knows.
    if (!settings.variableKnown) {
        return;
    }
    for (const SentValue& value : range.values) {
        if (value.directSet && !settings.variableKnown(value.label)) {
            // The finding does not depend on a reading, so the name is located with all inputs at
            // 0.
            const RawGamepad rest{0, 0, 0, 0, 0, 0};
            addFinding(findings, {positionOfWord(templateText, rest, 0), "unknown-variable",
                                  quoted(value.label) +
                                      " is not a console variable the host knows, so the line "
                                      "is run as a console command instead of setting it"});
        }
    }
}

}  // namespace

TemplateCheck checkTemplate(TextView templateText, const CheckSettings& settings) {
    TemplateCheck check;
    check.findings = textFindings(templateText);
    VerdictTallies tallies;
    RangeOptions options;
    options.readingLimit = settings.readingLimit;
    // Without a verdict callback the tallies stay empty and verdictFindings adds nothing.
    if (settings.hostVerdict) {
        options.directSet = [&](TextView name, float value, const RawGamepad& pad) {
            const std::string_view asked(name.data(), name.size());
            HostVerdict verdict = settings.hostVerdict(asked, value);
            if (verdict.kind == HostVerdict::Kind::Taken) {
                return;
            }
            // The key holds a copy of the name, since asked only views the bytes the callback was
            // given.
            VerdictTally& tally = tallies[{verdict.kind, std::string(asked)}];
            // Tested before the add below, after which a new tally could no longer be told from an
            // old one.
            if (!tally.readings.first) {
                tally.words = std::move(verdict.words);
                tally.name = std::string(asked);
            }
            tally.readings.add(pad);
        };
    }
    // Also fills tallies through the callback, so it has to come before verdictFindings; the
    // locals the callback refers to live until this function returns.
    check.range = templateRange(templateText, options);
    failingWords(templateText, check.range, check.findings);
    valueFindings(templateText, check.range, check.findings);
    verdictFindings(templateText, check.range, tallies, check.findings);
    unknownVariables(templateText, check.range, settings, check.findings);
    sortFindings(check.findings);
    return check;
}

// Needs checks already filled by checkTemplate, with each at the index of its template. The
// finding goes to the later slot and names the first one that sets the variable: if slots 1, 2 and
// 3 all set it, 2 and 3 each name slot 1.
void addSameVariableFindings(const std::array<std::string, kTemplateSlots>& templates,
                             std::array<TemplateCheck, kTemplateSlots>& checks) {
    std::map<std::string, std::size_t> drivenBy;
    for (std::size_t slot = 0; slot < kTemplateSlots; ++slot) {
        for (const SentValue& value : checks[slot].range.values) {
            if (!value.directSet) {
                continue;
            }
            const auto [earlier, first] = drivenBy.emplace(value.label, slot);
            // emplace keeps the entry already there, so a slot that sets one variable twice meets
            // its own number and is not reported.
            if (!first && earlier->second != slot) {
                const RawGamepad rest{0, 0, 0, 0, 0, 0};
                addFinding(checks[slot].findings,
                           {positionOfWord(templates[slot], rest, 0), "same-variable",
                            "slot " + std::to_string(earlier->second + 1) + " sets " +
                                quoted(value.label) +
                                " too: each slot overwrites the other's value whenever its "
                                "own line changes"});
            }
        }
        // checkTemplate sorted the list before these findings were added at its end.
        sortFindings(checks[slot].findings);
    }
}

std::array<TemplateCheck, kTemplateSlots> checkSlots(
    const std::array<std::string, kTemplateSlots>& templates, const CheckSettings& settings) {
    std::array<TemplateCheck, kTemplateSlots> checks;
    for (std::size_t slot = 0; slot < kTemplateSlots; ++slot) {
        checks[slot] = checkTemplate(templates[slot], settings);
    }
    addSameVariableFindings(templates, checks);
    return checks;
}

std::vector<std::string> rangeLines(const TemplateRange& range) {
    std::vector<std::string> lines;
    // With no input to vary there is no span to tell, so the values are not listed either.
    if (range.inputs.empty()) {
        lines.push_back("range: no controller input; the template sends the same at every reading");
        return lines;
    }
    std::string inputs;
    for (const RawInput input : range.inputs) {
        inputs += (inputs.empty() ? "" : ", ") + std::string(inputName(input));
    }
    lines.push_back(
        "range: " + std::string(range.everyReading ? "every reading of " : "a grid of ") + inputs +
        " (" + std::to_string(range.readings) + " readings" +
        (range.everyReading ? ")"
                            : "; each input's ends, zero and the readings "
                              "beside zero among them)"));
    for (const SentValue& value : range.values) {
        std::string line = "  " + (value.directSet ? "sets " + value.label : value.label) + ": ";
        // Both ends are missing when no reading gave a number.
        if (value.lowest && value.highest) {
            line += "from " + numberText(*value.lowest) + " to " + numberText(*value.highest);
        } else {
            line += "never a number";
        }
        if (value.atRest) {
            line += ", " + numberText(*value.atRest) + " at rest";
        }
        lines.push_back(line);
        if (value.notANumber.first) {
            lines.push_back("    not a number " + readingsPhrase(value.notANumber, range));
        }
        if (value.precisionMoved.first) {
            lines.push_back("    single precision moved the six decimals " +
                            readingsPhrase(value.precisionMoved, range));
        }
    }
    if (range.notSent.first) {
        lines.push_back("  nothing sent " + readingsPhrase(range.notSent, range));
    }
    if (range.wordFails.first) {
        lines.push_back("  a word fails " + readingsPhrase(range.wordFails, range));
    }
    return lines;
}

std::string findingLine(const Finding& finding) {
    // Positions count from 0 but are shown from 1, so a finding at position 0 reads "at byte 1".
    return finding.name + " at byte " + std::to_string(finding.position + 1) + ": " +
           finding.sentence;
}

}  // namespace sw::checker
