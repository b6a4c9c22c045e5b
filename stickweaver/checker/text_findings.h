#pragma once

#include <vector>

#include "stickweaver/checker/finding.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/text.h"

namespace sw::checker {

// The findings in a template's text: what substitution and the evaluation of
// its line did with it (a byte skipped, a number cut or replaced, a blank
// dropped, a word that fails), as the module's own pipeline tells it at
// rest, with every input at its lowest and at its highest. What happens only
// at some other readings is the range's to find (template_range.h). Sorted
// by position. Raises nothing but std::bad_alloc.
std::vector<Finding> textFindings(TextView templateText);

// The findings of the text at one reading alone.
std::vector<Finding> textFindingsAt(TextView templateText, const ControllerReadings& readings);

// Where each word of the line the template yields at this reading starts in
// the template; empty when it yields none.
std::vector<std::size_t> wordPositions(TextView templateText, const ControllerReadings& readings);

}  // namespace sw::checker
