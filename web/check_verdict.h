#pragma once

#include "host/value_rule.h"
#include "stickweaver/checker/template_check.h"

namespace web {

// What the host makes of a number set into a variable of this kind and
// limits, as the checker asks it: the host's own rule, worded as the host
// words it. The host program's check and the playground both ask this, so
// their findings read alike.
sw::checker::HostVerdict checkVerdict(float value, host::VariableKind kind,
                                      const host::VariableLimits& limits);

}  // namespace web
