/*
 * Checks the two steps that a template goes through on its way to the console. A TemplateLine
 * turns template text and controller values into a finished line, or into nothing when
 * substitution leaves the text as it was, and keeps its state between calls. deliveryRoute then
 * takes a line with the force and log flags and names the way it goes, with a parsed name and
 * value if it may be set directly.
 */
#include "stickweaver/templates/template_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"

namespace {

class TemplateLineTest : public ::testing::Test {
protected:
    TemplateLineTest() { readings.lt = 0.5f; }

    // The values are built from the readings on every call, so a reading changed by a test takes
    // effect at the next yield. A null result means that there is no line.
    const std::string* yield(sw::TemplateLine& slot, const std::string& templateText) const {
        return slot.yield(templateText, sw::substitutionValues(readings));
    }

    sw::ControllerReadings readings{};
};

struct YieldCase {
    std::string templateText;
    std::optional<std::string> line;  // nullopt: the slot yields nothing
};

// One TemplateLine carried from case to case, as a slot carries it from frame
// to frame while the player retypes the template.
TEST_F(TemplateLineTest, YieldsTheLineOrNothingWhenSubstitutionChangesNothing) {
    // The order matters because the slot keeps state. Templates with and without a line alternate,
    // and the first one returns at the end, so a line left over from the template before would
    // show. '1)(2' yields nothing because no '*' is implied between ')' and '('.
    const YieldCase cases[] = {
        {"boost_power lt*2", "boost_power 1.000000"},
        {"boost 1", std::nullopt},
        {"2(3)", "6.000000"},  // unchanged but for the implied '*': still a line
        {"", std::nullopt},
        {"say lt x", "say 0.5000 x"},
        {"1)(2", std::nullopt},
        {"boost_power lt*2", "boost_power 1.000000"},
    };
    sw::TemplateLine slot;
    for (const YieldCase& c : cases) {
        SCOPED_TRACE("template '" + c.templateText + "'");
        const std::string* line = yield(slot, c.templateText);
        // Stops the test on a mismatch, so that the comparison below never reads the expected text
        // of a case that has none.
        ASSERT_EQ(line != nullptr, c.line.has_value());
        if (line) {
            EXPECT_EQ(*line, *c.line);
        }
    }
}

TEST_F(TemplateLineTest, FollowsTheValuesWhileTheTemplateStays) {
    sw::TemplateLine slot;
    const std::string templateText = "steer lslr*2";
    // Substitution writes the minus sign as '~', giving '~0.2500*2'. Evaluation turns that into
    // -0.500000, with six decimals where the substituted text has four.
    readings.lslr = -0.25f;
    EXPECT_EQ(*yield(slot, templateText), "steer -0.500000");
    EXPECT_EQ(slot.substituted(), "steer ~0.2500*2");
    EXPECT_EQ(*yield(slot, templateText), "steer -0.500000");
    readings.lslr = 0.5f;
    EXPECT_EQ(*yield(slot, templateText), "steer 1.000000");
    // A value the template does not name leaves its line as it was.
    readings.rt = 1.0f;
    EXPECT_EQ(*yield(slot, templateText), "steer 1.000000");
}

// A finished line with the two flags and the way expected for it.
struct RouteCase {
    std::string line;
    bool forceExecute;
    bool logFlag;
    sw::DeliveryWay way;
};

// The reasons are asked in a fixed order: the first that holds decides.
TEST(DeliveryRoute, TheFirstReasonThatHoldsDecides) {
    using Way = sw::DeliveryWay;
    // Forced execution wins over the log flag, and both win over the shape of the line: 'say 1 2'
    // is logged before its two blanks matter. A tab does not count as the blank. The value needs
    // only to begin with a number, so '0.5000x' passes and 'x+0.5' does not.
    const RouteCase cases[] = {
        {"boost_power 1.000000", true, true, Way::ForcedExecute},
        {"boost_power 1.000000", true, false, Way::ForcedExecute},
        {"boost_power 1.000000", false, true, Way::LoggedExecute},
        {"say 1 2", false, true, Way::LoggedExecute},
        {"say 1 2", false, false, Way::NotOneBlank},
        {"0.5000", false, false, Way::NotOneBlank},
        {"name\t1", false, false, Way::NotOneBlank},
        {"boost_power x+0.5", false, false, Way::ValueNotNumber},
        {"boost_power 1.000000", false, false, Way::DirectSetCandidate},
        {"sens 0.5000x", false, false, Way::DirectSetCandidate},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        const sw::DeliveryRoute route = sw::deliveryRoute(c.line, c.forceExecute, c.logFlag);
        EXPECT_EQ(route.way, c.way);
        // The parsed name and value exist for a direct set and for no other way, so callers must
        // look at the way or test the optional first.
        EXPECT_EQ(route.candidate.has_value(), c.way == Way::DirectSetCandidate);
    }
    const sw::DeliveryRoute route = sw::deliveryRoute("sens 0.5000x", false, false);
    ASSERT_TRUE(route.candidate);
    EXPECT_EQ(route.candidate->name, "sens");
    // The number ends at the first character that does not belong to it, so the trailing 'x' is
    // dropped.
    EXPECT_EQ(route.candidate->value, 0.5f);
}

}  // namespace
