#pragma once

#include "console/console.h"

namespace host_program {

// check [SLOT | "TEMPLATE"]: the findings and the range of one template, or
// of every slot that holds one. Findings are not errors: check succeeds.
void registerCheckCommand(Console& console);

}  // namespace host_program
