// The module's dispatch and the host's explain must give the same answer for
// what a template sends and how: both ask the same TemplateLine and route, and
// this holds them to it over one table of templates, values and settings.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plugin_fixture.h"
#include "stickweaver/templates/command_dispatch.h"
#include "stickweaver/templates/controller_values.h"
#include "tools/explain.h"

namespace {

using Delivery = host::HostModel::Delivery;

// One template with the controller values it is filled from; the expected answer is missing on
// purpose, as the two sides are compared with each other.
struct TemplateCase {
    const char* what;
    std::string templateText;
    sw::ControllerReadings values;
};

// The braces zero all readings, so those not named here count as a controller at rest.
sw::ControllerReadings readings(float lt, float lslr = 0.0f) {
    sw::ControllerReadings values{};
    values.lt = lt;
    values.lslr = lslr;
    return values;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<TemplateCase>& templateCases() {
    static const std::vector<TemplateCase> cases = {
        {"a known variable and one blank", "boost_power lt*2", readings(0.5f)},
        {"a negative value written with '~'", "steer lslr", readings(0.0f, -0.5f)},
        {"an unknown variable", "unknown_thing lt*2", readings(0.5f)},
        {"two blanks", "say lt x", readings(0.5f)},
        {"no blank", "lt", readings(0.25f)},
        {"a value that is no number", "boost_power x+lt", readings(0.5f)},
        {"a leading number is enough", "boost_power ltx", readings(0.5f)},
        {"an implied multiplication alone", "boost_power 2(3)", readings(0.0f)},
        {"a word that fails to evaluate", "boost_power lt/0", readings(0.5f)},
        {"no variable in the template", "boost_power 1", readings(0.5f)},
        {"an empty slot", "", readings(0.5f)},
    };
    return cases;
}

struct Settings {
    int logMode;
    bool forceExecute;
};

// Each template meets all seven. On the frame used here, mode 2 acts like mode 0 because no
// periodic delivery is due, and mode 3 delivers nothing.
constexpr Settings kSettings[] = {
    {0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {1, true}, {2, true},
};

// What one slot sends on a frame where its line changed, told the same way
// by both sides.
struct Answer {
    // The order matters: operator<< uses the kind as an index into its array of names, so a new
    // kind needs a name at the same place there.
    enum Kind { Nothing, DirectSet, Executed } kind = Nothing;
    std::string text;  // DirectSet: the variable; Executed: the line
    bool logFlag = false;

    // Compares all three members, so text and flag must be filled in the same way on both sides; a
    // direct set therefore carries false in both.
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    const char* kinds[] = {"nothing", "direct set of", "executed"};
    return out << kinds[answer.kind] << " [" << answer.text << "]"
               << (answer.logFlag ? " with the log flag" : "");
}

class DeliveryAgreement : public PluginFixture {
protected:
    void SetUp() override {
        PluginFixture::SetUp();
        // These two are the known variables. "unknown_thing" and "say" are left out so that their
        // lines have to be executed.
        for (const char* name : {"boost_power", "steer"}) {
            host->registerVariable(name, "0", "", {}, true, false);
        }
        host->setDeliveryObserver([this](const Delivery& d) { deliveries.push_back(d); });
    }

    // The first active frame with the template in slot 1.
    Answer dispatched(const TemplateCase& c, const Settings& settings) {
        setTemplate(1, c.templateText);
        *plugin->logMode = settings.logMode;
        *plugin->forceExecute = settings.forceExecute;
        // With no remembered line, whatever the template yields counts as changed, which is the
        // situation explainTemplate is asked about.
        plugin->lastCommands[0].clear();
        // The call advances this to frame 1, which is no multiple of 120, so mode 2 does not add
        // its periodic delivery.
        sw::frameCounter = 0;
        sw::ControllerValues = c.values;
        deliveries.clear();
        plugin->processCommands();
        if (deliveries.empty()) {
            return {};
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return an Answer.
        EXPECT_EQ(deliveries.size(), 1u);
        const Delivery& d = deliveries.front();
        if (d.kind == Delivery::Kind::DirectSet) {
            return {Answer::DirectSet, d.variable, false};
        }
        return {Answer::Executed, d.line, d.logFlag};
    }

    // Asks explainTemplate the same question without dispatching anything. It gets the settings as
    // plain values and looks variables up in the same host, so a different answer cannot come from
    // different variables.
    Answer explained(const TemplateCase& c, const Settings& settings) {
        host_program::DeliverySettings asked;
        asked.logMode = settings.logMode;
        asked.forceExecute = settings.forceExecute;
        asked.variable =
            [this](const std::string& name) -> std::optional<host_program::VariableShape> {
            // An unknown name must come back as nullopt, as that is what turns a possible direct
            // set into an executed line.
            const auto variable = host->findVariable(name);
            if (!variable) {
                return std::nullopt;
            }
            return host_program::VariableShape{variable->kind(), variable->limits()};
        };
        const host_program::Explanation out =
            host_program::explainTemplate(c.templateText, c.values, asked);
        if (!out.delivered) {
            return {};
        }
        if (out.directSet) {
            // explainTemplate gives the whole line, while a recorded direct set gives the
            // variable's name, so the line is cut at its blank: "boost_power 1.000000" becomes
            // "boost_power". A direct set needs exactly one blank, so find has something to find.
            return {Answer::DirectSet, out.line.substr(0, out.line.find(' ')), false};
        }
        return {Answer::Executed, out.line, out.logFlag};
    }

    std::vector<Delivery> deliveries;
};

TEST_F(DeliveryAgreement, DispatchAndExplainGiveTheSameAnswer) {
    std::vector<Answer::Kind> kindsSeen;
    for (const TemplateCase& c : templateCases()) {
        // 11 templates times 7 settings make 77 comparisons, and the trace names the pair that
        // disagrees.
        for (const Settings& settings : kSettings) {
            SCOPED_TRACE(testing::Message() << c.what << ", log mode " << settings.logMode
                                            << (settings.forceExecute ? ", forced" : ""));
            const Answer explainedAnswer = explained(c, settings);
            const Answer dispatchedAnswer = dispatched(c, settings);
            EXPECT_EQ(dispatchedAnswer, explainedAnswer);
            kindsSeen.push_back(dispatchedAnswer.kind);
        }
    }
    // The table reaches every answer, or agreeing would prove little.
    for (const Answer::Kind kind : {Answer::Nothing, Answer::DirectSet, Answer::Executed}) {
        EXPECT_NE(std::find(kindsSeen.begin(), kindsSeen.end(), kind), kindsSeen.end()) << kind;
    }
}

}  // namespace
