#include "stickweaver/checker/text_findings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "stickweaver/checker/template_check.h"

namespace {

using NamedAt = std::pair<std::string, std::size_t>;

struct FindingCase {
    std::string templateText;
    std::vector<NamedAt> findings;  // name and byte position, in position order
};

std::vector<NamedAt> namesAndPositions(const std::vector<sw::checker::Finding>& findings) {
    std::vector<NamedAt> out;
    for (const sw::checker::Finding& finding : findings) {
        out.emplace_back(finding.name, finding.position);
    }
    return out;
}

// Every trap a template author meets by trial and error in the game, each
// with the findings it gives and no others; and templates without a trap,
// which give none.
TEST(TextFindingsTest, EachTrapGivesItsFindingsAndNoOthers) {
    const FindingCase cases[] = {
        {"boost_power 1e3*lt", {{"exponent", 13}}},
        {"boost_power lt*1e3", {{"exponent", 16}}},
        {"boost_power lt*0x10", {{"hex-number", 16}}},
        {"boost_power lt*1,5", {{"decimal-comma", 16}}},
        {"boost_power 1.5.5*lt", {{"second-point", 15}}},
        {"boost_power abs(lt)", {{"letters-skipped", 12}}},
        {"boost_power lt(2)", {{"no-operator", 14}}},
        {"boost_power lt(rt)", {{"no-operator", 14}}},
        {"boost_power lt2", {{"digit-joins-name", 14}}},
        {"boost_power lt*2+", {{"arithmetic-fails", 16}}},
        {"boost_power lt/0", {{"arithmetic-fails", 15}}},
        {"boost_power lt**2", {{"arithmetic-fails", 15}}},
        {"boost_power lt%2", {{"not-worked-out", 12}}},
        {"boost_power ltx", {{"name-in-word", 12}, {"not-worked-out", 12}}},
        {"boost_power alt", {{"name-in-word", 13}}},
        {"camera_tilt lt", {{"name-in-word", 9}}},
        {"cmd lt;echo rt", {{"command-split", 6}}},
        {"echo lt // x", {{"words-joined", 7}, {"arithmetic-fails", 9}}},
        {"camera_swivel (rslr)*90", {{"letters-skipped", 0}, {"words-joined", 13}}},
        {"echo\tlt+1", {{"tab-in-word", 4}}},
        {"boost 1", {{"never-sent", 0}}},
        {"boost_power 2^3^2*lt", {{"power-left", 15}}},
        // No trap: single precision is the range's to note, not a finding.
        {"echo lt+100", {}},
        {"boost_power lt*2", {}},
        {"steer lslr", {}},
        {"cmd 1 + lt * 0.5", {}},
        {"2(lt)", {}},
        {"", {}},
        // The README's template guide, each with the findings it names.
        {"boost_power 1+lt*2", {}},
        {"steer_sensitivity 2^lslr", {}},
        {"camera_swivel rslr*90", {}},
        {"camera_swivel 90*(rslr)", {}},
        {"echo trigger at lt", {}},
        {"echo lt", {}},
        {"1 + lt", {}},
        {"cmd (lt)", {{"letters-skipped", 0}, {"words-joined", 3}}},
        {"cmd -5", {{"never-sent", 0}}},
        {"cmd 1/0", {{"never-sent", 0}}},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE("template '" + c.templateText + "'");
        const std::vector<sw::checker::Finding> findings =
            sw::checker::textFindings(c.templateText);
        EXPECT_EQ(namesAndPositions(findings), c.findings);
        for (const sw::checker::Finding& finding : findings) {
            EXPECT_FALSE(finding.sentence.empty()) << finding.name;
        }
    }
}

// What happens only at some readings is found over the whole range: each
// with the readings it happens at.
TEST(TemplateCheckTest, RangeFindingsNameTheReadingsTheyHappenAt) {
    const FindingCase cases[] = {
        {"boost_power 1/(lt-0.5020)", {{"fails-at-readings", 24}}},
        {"boost_power lsud^0.5", {{"not-a-number", 12}}},
        {"boost_power 10^(lt*400)", {{"infinite", 12}}},
        // Found at the word's end, a byte of the number put in for lt.
        {"boost_power 1/lt", {{"arithmetic-fails", 14}}},
        {"boost_power lt*2", {}},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE("template '" + c.templateText + "'");
        const sw::checker::TemplateCheck check = sw::checker::checkTemplate(c.templateText, {});
        EXPECT_EQ(namesAndPositions(check.findings), c.findings);
    }
    const auto check = sw::checker::checkTemplate("boost_power lsud^0.5", {});
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_NE(check.findings[0].sentence.find("at 32767 of 65536 readings (left stick Y -32768 to "
                                              "left stick Y -2)"),
              std::string::npos)
        << check.findings[0].sentence;
}

// Known variables make a direct set of another name a finding; the host's
// verdict on a value is one where the caller says so.
TEST(TemplateCheckTest, UnknownTargetsAndTheHostsVerdictOnlyWhereTheCallerKnows) {
    sw::checker::CheckSettings settings;
    settings.variableKnown = [](std::string_view name) { return name == "boost_power"; };
    settings.hostVerdict = [](std::string_view, float value) {
        using Kind = sw::checker::HostVerdict::Kind;
        return value > 1.0f ? sw::checker::HostVerdict{Kind::Clamped, "clamped to 1"}
                            : sw::checker::HostVerdict{};
    };
    EXPECT_EQ(namesAndPositions(sw::checker::checkTemplate("boost_powr lt", settings).findings),
              (std::vector<NamedAt>{{"unknown-variable", 0}}));
    const auto clamped = sw::checker::checkTemplate("boost_power lt*2", settings);
    ASSERT_EQ(namesAndPositions(clamped.findings), (std::vector<NamedAt>{{"host-clamps", 12}}));
    EXPECT_NE(clamped.findings[0].sentence.find("at 128 of 256 readings"), std::string::npos)
        << clamped.findings[0].sentence;
    EXPECT_TRUE(sw::checker::checkTemplate("boost_powr lt", {}).findings.empty());
}

// Two slots setting one variable: a finding on the later one.
TEST(TemplateCheckTest, TwoSlotsDrivingOneVariable) {
    std::array<std::string, sw::kTemplateSlots> templates;
    templates[0] = "boost_power lt";
    templates[3] = "  boost_power rt";
    templates[4] = "steer lslr";
    const auto checks = sw::checker::checkSlots(templates, {});
    EXPECT_TRUE(checks[0].findings.empty());
    EXPECT_EQ(namesAndPositions(checks[3].findings), (std::vector<NamedAt>{{"same-variable", 2}}));
    EXPECT_NE(checks[3].findings[0].sentence.find("slot 1 sets 'boost_power'"), std::string::npos);
    EXPECT_TRUE(checks[4].findings.empty());
}

// The sentence quotes the template as its author wrote it, names included.
TEST(TextFindingsTest, SentencesQuoteTheTemplateAsWritten) {
    const auto findings = sw::checker::textFindings("boost_power lt*2+");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].sentence.find("'lt*2+'"), std::string::npos) << findings[0].sentence;
}

}  // namespace
