#pragma once

#include <vector>

#include "stickweaver/templates/command_line.h"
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
        if (templateText.empty()) {
            return nullptr;
        }
        const Text& substitutedText = substituteVariables(templateText, values, substitution_);
        if (substitutedText == templateText) {
            return nullptr;
        }
        if (substitution_.outputRewritten || !lineCurrent_) {
            lineCurrent_ = false;
            evaluateCommandLine(substitutedText, line_, evaluation_);
            lineCurrent_ = true;
        }
        return &line_;
    }

    // The text substitution made of the template at the last call.
    const Text& substituted() const { return substitution_.output; }

    // Where the words whose arithmetic failed stand in the line the last
    // call gave.
    const std::vector<CommandLineBuffers::WordSpan>& failedWords() const {
        return evaluation_.failedWords;
    }

private:
    SubstitutionBuffers substitution_;
    CommandLineBuffers evaluation_;
    // The line depends on the substituted text alone: while substitution
    // gives the text of the call before, the line is not worked out again,
    // unless working it out failed last time.
    Text line_;
    bool lineCurrent_ = false;
};

}  // namespace sw
