// Feeds arbitrary bytes through substitution and command-line evaluation, as
// a template typed by the player would go, and checks the promises the
// dispatch relies on. The first byte picks the controller state, so both
// signs of every value and the '~' texts get exercised.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

void setControllerFrom(std::uint8_t seed) {
    const float value = (static_cast<float>(seed) - 127.5f) / 127.5f;
    sw::ControllerReadings& v = sw::ControllerValues;
    v.lt = value;
    v.rt = -value;
    v.bt = value * 0.5f;
    v.lsup = value;
    v.lsdown = -value;
    v.lsleft = value;
    v.lsright = -value;
    v.rsup = value;
    v.rsdown = -value;
    v.rsleft = value;
    v.rsright = -value;
    v.lsud = value;
    v.rsud = -value;
    v.lslr = value;
    v.rslr = -value;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    setControllerFrom(data[0]);
    const std::string templateText(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string substituted = sw::substituteVariables(templateText);
    require(substituted.empty() == templateText.empty());

    const std::string line = sw::evaluateCommandLine(substituted);
    require(line.empty() || (line.front() != ' ' && line.back() != ' '));
    require(line.find("  ") == std::string::npos);

    // The dispatch converts the text after the one blank of a line.
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) {
        static_cast<void>(sw::parseLeadingFloat(std::string_view(line).substr(blank + 1)));
    }
    return 0;
}
