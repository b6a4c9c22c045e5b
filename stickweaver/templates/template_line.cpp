/*
 * Turns a template into its command line by substitution, then evaluation, reusing the last line
 * while the substituted text stays the same.
 */
#include "stickweaver/templates/template_line.h"

namespace sw {

const Text* TemplateLine::yield(TextView templateText) {
    if (templateText.empty()) {
        return nullptr;
    }
    const Text& substitutedText = substituteVariables(templateText, substitution_);
    if (substitutedText == templateText) {
        return nullptr;
    }
    if (substitution_.outputRewritten || !lineCurrent_) {
        // Cleared first, so if evaluation throws, the next call evaluates again.
        lineCurrent_ = false;
        evaluateCommandLine(substitutedText, line_, evaluation_);
        lineCurrent_ = true;
    }
    return &line_;
}

}  // namespace sw
