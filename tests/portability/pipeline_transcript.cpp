// Prints what the template pipeline makes of a table of templates, controller
// readings and number texts, so that two builds of it (this machine's and the
// WebAssembly one, or one run under a locale whose decimal point is ',') can
// be compared byte for byte. Numbers that are not texts of the pipeline are
// printed as their bit patterns in hexadecimal, which every C library prints
// alike.
//
// Usage: pipeline_transcript [--comma-locale NAME]
// With --comma-locale the C library runs under the locale NAME, which must
// exist and use ',' as decimal point, and the C++ global locale prints numbers
// with ','. Exit status 2 when that cannot be set up.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "comma_locale.h"
#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/command_line.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/delivery_rules.h"
#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/template_line.h"
#include "stickweaver/templates/variable_substitution.h"

namespace {

using sw::ControllerReadings;

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

struct PipelineCase {
    std::string templateText;
    ControllerReadings readings;
};

ControllerReadings pad(std::uint8_t lt, std::uint8_t rt, std::int16_t lx, std::int16_t ly,
                       std::int16_t rx, std::int16_t ry) {
    return sw::readingsFromGamepad(sw::RawGamepad{lt, rt, lx, ly, rx, ry});
}

// Readings at rest but for one value.
ControllerReadings only(float ControllerReadings::*member, float value) {
    ControllerReadings readings{};
    readings.*member = value;
    return readings;
}

// "0." then zeroCount zeros then digits.
std::string smallFraction(std::size_t zeroCount, const char* digits) {
    return std::string("0.").append(zeroCount, '0').append(digits);
}

std::vector<PipelineCase> pipelineCases() {
    const ControllerReadings rest{};
    const ControllerReadings halfLeft = pad(128, 0, -16384, 0, 0, 0);
    const ControllerReadings corners = pad(0, 255, -32768, 32767, 32767, -32768);
    const ControllerReadings offCentre = pad(1, 254, 7, -7, 12345, -23456);
    return {
        // Everyday templates and the conversion of raw pad readings.
        {"boost_power lt*2 lslr", halfLeft},
        {"throttle rt-lt", corners},
        {"steer lslr*lsud+rslr/2 rsud", corners},
        {"cam_yaw rsleft-rsright rsup-rsdown bt", offCentre},
        {"cam LT*Lt", halfLeft},
        {"bolt lt", halfLeft},
        {"speed 2lt 2(3) (1+1)rt (2)(3)", corners},
        {"yaw rslr*90 lslr", offCentre},
        {"empty", rest},
        {"", rest},
        // Ties at the fifth decimal of a value and the seventh of a result.
        {"t lt lt/4", only(&ControllerReadings::lt, 0.03125f)},
        {"t rt rt/4", only(&ControllerReadings::rt, 0.09375f)},
        {"t 1/128 3/128 ~3/128 5/128", rest},
        // Long renderings and what arithmetic makes past a float.
        {"cmd 2^127", rest},
        {"cmd 2^128 0-2^128 2^1024", rest},
        // The largest float; half a float step above it rounds to infinity.
        {"cmd 2^128-2^104 2^128-2^103 340282356779733661637539395458142568448*1", rest},
        {"cmd 16777217*1 0.1+0.2 10/3", rest},
        {"cmd 2^0.5 lt^0.5 10^-3 0.5^24", halfLeft},
        // The processor's default NaN, printed "-nan(ind)", from inf - inf.
        {"cmd 2^1024-2^1024 1*(2^1024-2^1024)", rest},
        // NaN and infinite readings are written as words.
        {"cmd lt lt*2", only(&ControllerReadings::lt, kNan)},
        {"cmd lt", only(&ControllerReadings::lt, -kNan)},
        {"cmd rt rt*0", only(&ControllerReadings::rt, kInfinity)},
        {"cmd lslr lslr*2", only(&ControllerReadings::lslr, -kInfinity)},
        {"lsup", only(&ControllerReadings::rt, kNan)},
        // Number texts below the double range, subnormal, and above it.
        {"cmd " + smallFraction(309, "1*1"), rest},
        {"cmd " + smallFraction(400, "1*1"), rest},
        {"cmd " + std::string(310, '9') + "*1", rest},
        {"cmd 1.5.2*1 1..5*2 ~1.5000", rest},
        // Words that fail pass through as written.
        {"cmd 1/0 lt/lt (1 1) +", rest},
        // Direct-set candidates and their values.
        {"sensitivity 0x1p-140", rest},
        {"sensitivity 1e39", rest},
        {"sensitivity 0x1.8p1", rest},
        {"sensitivity 0x1.0000010000000000000001", rest},
        {"sensitivity -nan", rest},
        {"sensitivity INFINITY", rest},
        {"sensitivity 1,5", rest},
        {"sensitivity lt*1", only(&ControllerReadings::lt, kNan)},
        {"sensitivity x", rest},
    };
}

void printBits(float value) {
    std::printf("%08lx", static_cast<unsigned long>(sw::bitPattern<std::uint32_t>(value)));
}

void printBits(double value) {
    std::printf("%016llx", static_cast<unsigned long long>(sw::bitPattern<std::uint64_t>(value)));
}

// The readings that are not +0, by bit pattern.
void printReadings(const ControllerReadings& readings) {
    std::printf("readings:");
    for (const sw::ControllerValue& named : sw::kControllerValueTable) {
        const float value = readings.*named.member;
        if (sw::bitPattern<std::uint32_t>(value) != 0) {
            std::printf(" %s=", named.name);
            printBits(value);
        }
    }
    std::printf("\n");
}

void printDirectSet(const std::string& line) {
    const sw::DeliveryRoute route = sw::deliveryRoute(line, false, false);
    if (route.candidate) {
        std::printf("direct set: [%s] ", std::string(route.candidate->name).c_str());
        printBits(route.candidate->value);
        std::printf("\n");
    } else if (route.way == sw::DeliveryWay::NotOneBlank) {
        std::printf("direct set: no, not one blank\n");
    } else {
        std::printf("direct set: no, value not a number\n");
    }
}

void printPipeline() {
    std::printf("== template, substituted text, line\n");
    sw::TemplateLine slotLine;
    for (const PipelineCase& c : pipelineCases()) {
        sw::ControllerValues = c.readings;
        const std::string substituted = sw::substituteVariables(c.templateText);
        const std::string line = sw::evaluateCommandLine(substituted);
        std::printf("template: [%s]\n", c.templateText.c_str());
        printReadings(c.readings);
        std::printf("substituted: [%s]\nline: [%s]\n", substituted.c_str(), line.c_str());
        printDirectSet(line);
        // What a slot delivers, kept from case to case as a slot keeps it.
        const std::string* yielded =
            slotLine.yield(c.templateText, sw::substitutionValues(c.readings));
        std::printf("slot yields: %s\n", yielded ? ("[" + *yielded + "]").c_str() : "nothing");
    }
}

double fromBits(std::uint64_t bits) {
    return sw::bitPattern<double>(bits);
}

void printFixedDecimals() {
    const double values[] = {
        0.0,
        -0.0,
        128.0 / 255.0,
        -1.0 / 32768.0,
        1.0 / 128.0,
        3.0 / 128.0,
        -5.0 / 128.0,
        1.0 / 32.0,
        3.0 / 32.0,
        0.0000015,
        static_cast<double>(0.00035f),
        static_cast<double>(1234.5678f),
        // Past 1e9, where the general conversion writes the digits.
        std::ldexp(1.0, 33) + 1.0 / 128.0,
        std::ldexp(1.0, 33) + 3.0 / 128.0,
        std::ldexp(1.0, 40) + 1.0 / 32.0,
        std::ldexp(1.0, 40) + 3.0 / 32.0,
        1e22,
        std::ldexp(1.0, 127),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(),
        1e-310,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        fromBits(0x7FF8'0000'0000'0000u),
        fromBits(0x7FF0'0000'0000'0001u),
        fromBits(0xFFF8'0000'0000'0001u),
        fromBits(0xFFF4'0000'0000'0000u),
        fromBits(0xFFF8'0000'0000'0000u),
    };
    std::printf("== six and four decimals\n");
    for (const double value : values) {
        printBits(value);
        std::printf(" [%s] [%s]\n", sw::formatSixDecimals(value).c_str(),
                    sw::formatFourDecimals(value).c_str());
    }
}

void printDecimalNumbers() {
    const std::string texts[] = {
        "0.5020",
        "250",
        "1.5.2",
        ".5",
        "0.1",
        "9007199254740993",
        "0.50196081399917602539",
        smallFraction(309, "1"),
        smallFraction(323, "49406564584124654"),
        smallFraction(323, "24703282292062327"),
        smallFraction(399, "1"),
        std::string(500, '0'),
        std::string(309, '9'),
        std::string(400, '9'),
        "x1",
    };
    std::printf("== decimal numbers of arithmetic\n");
    for (const std::string& text : texts) {
        const sw::ParsedNumber number = sw::readDecimalNumber(text);
        std::printf("[%.24s] %zu bytes: ", text.c_str(), text.size());
        switch (number.error) {
            case sw::NumberTextError::None:
                printBits(number.value);
                std::printf("\n");
                break;
            case sw::NumberTextError::Invalid:
                std::printf("invalid\n");
                break;
            case sw::NumberTextError::OutOfRange:
                std::printf("out of range\n");
                break;
        }
    }
}

void printDirectSetValues() {
    const std::string texts[] = {
        "1.004000", " \t0.25", "-2.5",  "+3",        "1,5",        "1e3",        "2E-2",
        "1e+x",     "0x1.8p1", "-0x10", "0x1p+-5",   "0x1.000001", "0x1.000003", "0x1p-149",
        "0x1p-150", "0x1p128", "inf",   "-Infinity", "nan",        "-nan",       "NaN(123)x",
        "1e-40",    "1e-46",   "1e39",  "16777217",  "+-5",        "x",          "",
    };
    std::printf("== direct-set values\n");
    for (const std::string& text : texts) {
        std::printf("[%s] ", text.c_str());
        const std::optional<float> value = sw::parseLeadingFloat(text);
        if (value) {
            printBits(*value);
            std::printf("\n");
        } else {
            std::printf("none\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--comma-locale") == 0) {
        if (!comma_locale::use("pipeline_transcript", argv[2])) {
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: pipeline_transcript [--comma-locale NAME]\n");
        return 2;
    }
    printPipeline();
    printFixedDecimals();
    printDecimalNumbers();
    printDirectSetValues();
    return 0;
}
