#include "stickweaver/templates/controller_values.h"

namespace sw {

ControllerReadings ControllerValues;

}  // namespace sw
