/*
 * Explains one template by running a private TemplateFrame once, so the decision is the frame's
 * own. OneTemplate gives slot 0 the template and the other slots empty text, while FirstSlot keeps
 * slot 0's delivery or skip reason. explainTemplate then reads the texts back from the frame and
 * has the decision put into words.
 */
#include "stickweaver/templates/template_explanation.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "stickweaver/templates/template_frame.h"

namespace sw {
namespace {

// The settings of a frame whose first slot holds the template alone.
struct OneTemplate {
    TextView text;
    int mode;
    bool forced;

    TextView templateText(std::size_t slot) const { return slot == 0 ? text : TextView(); }
    int logMode() const { return mode; }
    bool forceExecute() const { return forced; }
};

// What the frame decided for the first slot.
struct FirstSlot {
    std::optional<SlotDelivery> delivered;
    TurnSkip skipped = TurnSkip::EmptyTemplate;

    void deliver(const SlotDelivery& delivery) {
        if (delivery.slot == 0) {
            delivered = delivery;
        }
    }
    void skip(std::size_t slot, TurnSkip why) {
        if (slot == 0) {
            skipped = why;
        }
    }
};

}  // namespace

TemplateExplanation explainTemplate(TextView templateText, const ControllerReadings& readings,
                                    const RouteSettings& settings) {
    TemplateFrame frame;
    // Starts as empty lines and a count of 0, which run raises to 1, so a non-empty line counts as
    // changed.
    SlotLines lastLines;
    std::uint32_t activeFrames = 0;
    OneTemplate asked{templateText, settings.logMode, settings.forceExecute};
    FirstSlot decided;
    frame.run(readings, lastLines, activeFrames, asked, decided);

    TemplateExplanation out;
    if (!templateText.empty()) {
        out.substituted = frame.slotLine(0).substituted();
    }
    if (const Text* line = frame.line(0)) {
        out.line = *line;
        out.failedWords = frame.slotLine(0).failedWords();
    }
    // The delivery's line, and a candidate's name within it, point into frame, so the words are
    // made while frame still lives.
    out.route = decided.delivered ? explainDelivered(*decided.delivered, settings.logMode,
                                                     settings.variableExists)
                                  : explainSkipped(decided.skipped, settings.logMode);
    return out;
}

}  // namespace sw
