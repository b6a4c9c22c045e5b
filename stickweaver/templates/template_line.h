#pragma once

#include <vector>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/pipeline_observer.h"
#include "stickweaver/templates/text.h"
#include "stickweaver/templates/variable_substitution.h"

namespace sw {

// The command line one template slot yields with given controller values,
// worked out by substitution and command-line evaluation. Kept from frame to
// frame, so an unchanged template is not looked through again and a frame
// allocates nothing unless a line changes shape. The frame (template_frame.h)
// keeps one per slot; everything that asks what a template sends asks that.
class TemplateLine {
public:
    // The line, or null when the template is empty or substitution leaves it
    // byte for byte as it is (no variable, no implied '*'): such a template is
    // the player's own line and is never delivered. The line lives until the
    // next call. Raises nothing but std::bad_alloc.
    // Inline: the module asks it for nine slots every frame, and in a frame
    // where nothing moved it is nearly all the work.
    const Text* yield(TextView templateText, const SubstitutionValues& values) {
        const Text* substitutedText = substitute(templateText, values);
        if (substitutedText == nullptr) {
            return nullptr;
        }
        if (substitution_.outputRewritten || !lineCurrent_) {
            lineCurrent_ = false;
            evaluateCommandLine(*substitutedText, line_, evaluation_);
            lineCurrent_ = true;
        }
        return &line_;
    }

    // yield, with the line worked out afresh whatever the last call gave and
    // the evaluation telling observer what it does. The checker asks this;
    // the module never does.
    const Text* yield(TextView templateText, const SubstitutionValues& values,
                      PipelineObserver& observer) {
        const Text* substitutedText = substitute(templateText, values);
        if (substitutedText == nullptr) {
            return nullptr;
        }
        lineCurrent_ = false;
        evaluateCommandLine(*substitutedText, line_, evaluation_, observer);
        lineCurrent_ = true;
        return &line_;
    }

    // The observed yield for a sweep over many readings: the line is worked
    // out (and observer told) only when the substituted text differs from
    // *workedFrom, the one it was last worked out from, which the caller
    // keeps (so a slot of the module's frame carries nothing for sweeps);
    // *worked says whether it was. A TemplateLine asked this way is asked
    // only this way.
    const Text* yieldWhenChanged(TextView templateText, const SubstitutionValues& values,
                                 PipelineObserver& observer, Text* workedFrom, bool* worked) {
        const Text* substitutedText = substitute(templateText, values);
        *worked = false;
        if (substitutedText == nullptr) {
            return nullptr;
        }
        if (!lineCurrent_ || *substitutedText != *workedFrom) {
            lineCurrent_ = false;
            evaluateCommandLine(*substitutedText, line_, evaluation_, observer);
            *workedFrom = *substitutedText;
            lineCurrent_ = true;
            *worked = true;
        }
        return &line_;
    }

    // What substitution learnt of the template at the last call: the pieces
    // it is made of, and its text once the implied '*' are in.
    const SubstitutionBuffers& substitution() const { return substitution_; }

    // The text substitution made of the template at the last call.
    const Text& substituted() const { return substitution_.output; }

    // Where the words whose arithmetic failed stand in the line the last
    // call gave.
    const std::vector<CommandLineBuffers::WordSpan>& failedWords() const {
        return evaluation_.failedWords;
    }

private:
    // The substituted text, or null when there is no line to work out.
    const Text* substitute(TextView templateText, const SubstitutionValues& values) {
        if (templateText.empty()) {
            return nullptr;
        }
        const Text& substitutedText = substituteVariables(templateText, values, substitution_);
        return substitutedText == templateText ? nullptr : &substitutedText;
    }

    SubstitutionBuffers substitution_;
    CommandLineBuffers evaluation_;
    // The line depends on the substituted text alone: while substitution
    // gives the text of the call before, the line is not worked out again,
    // unless working it out failed last time.
    Text line_;
    bool lineCurrent_ = false;
};

}  // namespace sw
