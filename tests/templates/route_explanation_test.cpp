/*
 * Checks the sentence that tells a player how a changed line would be delivered, or why it would
 * not be. Each case gives the template, the line it yields, the settings and optionally a lookup
 * of console variables, and expects the route kind, the log flag and the exact wording. The
 * reasons compete in a fixed order: empty template, no line, log mode out of range, forced
 * execution, log flag, shape of the line, and last the name lookup. Several cases meet two reasons
 * at once to pin down which one wins.
 */
#include "stickweaver/templates/route_explanation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// None leaves the settings without a lookup function, which makes any name count as known.
// KnowsBoostPower installs one that accepts a single name.
enum class Lookup { None, KnowsBoostPower };

struct RouteCase {
    const char* what;
    std::string templateText;
    std::optional<std::string> line;  // nullopt: the template yields nothing
    int logMode;
    bool forceExecute;
    Lookup lookup;
    sw::RouteKind kind;
    bool logFlag;
    std::string delivery;
};

// The cases the host program cannot show: it always has a console to ask,
// and its templates always yield a line before their log mode is asked.
TEST(RouteExplanation, SaysTheFirstReasonThatDecides) {
    using sw::RouteKind;
    // Shared ending of the deliveries that depend on a change of the line. The log mode 2 case
    // spells out a longer ending, because there the line is also sent again periodically.
    const std::string changes = " (when the line changes)";
    const RouteCase cases[] = {
        {"no lookup: every name counts as known", "unknown_thing lt", "unknown_thing 0.250000", 0,
         false, Lookup::None, RouteKind::Direct, false,
         "direct set of unknown_thing to 0.25: one blank, the value is a number, and the variable "
         "exists" +
             changes},
        {"a lookup that does not know the name", "unknown_thing lt", "unknown_thing 0.250000", 0,
         false, Lookup::KnowsBoostPower, RouteKind::Command, false,
         "executed as a console command: no console variable is named 'unknown_thing'" + changes},
        {"an empty template before an unusable log mode", "", std::nullopt, 3, false, Lookup::None,
         RouteKind::None, false, "nothing: the template is empty"},
        {"no line before an unusable log mode", "boost_power 1", std::nullopt, -1, false,
         Lookup::None, RouteKind::None, false,
         "never delivered: the template holds no controller variable and no implied "
         "multiplication"},
        {"a log mode below 0", "boost_power lt", "boost_power 0.250000", -1, false, Lookup::None,
         RouteKind::None, false, "never delivered: stickweaver_LogMode is -1, outside 0 to 2"},
        {"forced execution before the log flag", "boost_power lt", "boost_power 0.250000", 1, true,
         Lookup::None, RouteKind::Command, true,
         "executed as a console command: stickweaver_ForceExecute is on" + changes},
        {"the log flag before the shape of the line", "say lt x", "say 0.2500 x", 1, false,
         Lookup::None, RouteKind::Command, true,
         "executed as a console command with the log flag: stickweaver_LogMode 1 logs every "
         "delivery" +
             changes},
        {"log mode 2 re-sends with the log flag", "boost_power lt", "boost_power 0.250000", 2,
         false, Lookup::KnowsBoostPower, RouteKind::Direct, false,
         "direct set of boost_power to 0.25: one blank, the value is a number, and the variable "
         "exists (when the line changes; every 120th active frame it is executed with the log "
         "flag instead)"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked;
        sw::RouteSettings settings;
        settings.logMode = c.logMode;
        settings.forceExecute = c.forceExecute;
        if (c.lookup == Lookup::KnowsBoostPower) {
            // The lambda holds a reference to the list of this pass, so the list is declared
            // before the settings and outlives them.
            settings.variableExists = [&asked](std::string_view name) {
                asked.emplace_back(name);
                return name == "boost_power";
            };
        }
        // The empty text is a filler for cases without a line. Those pass a null pointer below,
        // since an empty line and no line are different things to the explanation.
        const sw::Text line = c.line.value_or("");
        const sw::RouteExplanation out =
            sw::explainChangedLine(c.templateText, c.line ? &line : nullptr, settings);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.logFlag, c.logFlag);
        EXPECT_EQ(out.delivery(), c.delivery);
        if (c.kind == RouteKind::Direct) {
            // The name is what stands before the first blank: 'unknown_thing 0.250000' gives
            // 'unknown_thing'. The value check relies on both direct cases using 0.25.
            EXPECT_EQ(out.name, c.line->substr(0, c.line->find(' ')));
            EXPECT_FLOAT_EQ(out.value, 0.25f);
        }
        // A case with this lookup must get as far as the name question. If an earlier reason
        // decided, the list would stay empty and the size check would fail.
        if (c.lookup == Lookup::KnowsBoostPower) {
            // Asked once, about the name alone.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], c.line->substr(0, c.line->find(' ')));
        }
    }
}

}  // namespace
