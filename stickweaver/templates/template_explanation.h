#pragma once

#include <vector>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/route_explanation.h"
#include "stickweaver/templates/text.h"

namespace sw {

// What a template becomes with given readings, and how its line goes.
struct TemplateExplanation {
    Text substituted;  // "" for an empty template
    Text line;         // "" when it yields none
    std::vector<CommandLineBuffers::WordSpan> failedWords;
    RouteExplanation route;
};

// Asked of a frame of its own (template_frame.h) holding the template in its
// first slot, on its first active frame: the line counts as changed, and no
// resend is due. Raises nothing but std::bad_alloc.
TemplateExplanation explainTemplate(TextView templateText, const ControllerReadings& readings,
                                    const RouteSettings& settings);

}  // namespace sw
