#include "tools/live_view_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace host_program {
namespace {

constexpr int kHalfBar = 10;

struct Field {
    std::string_view name;
    float sw::ControllerReadings::*value;
    bool isSigned;
};

// Left column: triggers and whole axes; right column: the split directions.
constexpr std::array<Field, 7> kLeftColumn{{
    {"lt", &sw::ControllerReadings::lt, false},
    {"rt", &sw::ControllerReadings::rt, false},
    {"bt", &sw::ControllerReadings::bt, true},
    {"lsud", &sw::ControllerReadings::lsud, true},
    {"lslr", &sw::ControllerReadings::lslr, true},
    {"rsud", &sw::ControllerReadings::rsud, true},
    {"rslr", &sw::ControllerReadings::rslr, true},
}};
constexpr std::array<Field, 8> kRightColumn{{
    {"lsup", &sw::ControllerReadings::lsup, false},
    {"lsdown", &sw::ControllerReadings::lsdown, false},
    {"lsleft", &sw::ControllerReadings::lsleft, false},
    {"lsright", &sw::ControllerReadings::lsright, false},
    {"rsup", &sw::ControllerReadings::rsup, false},
    {"rsdown", &sw::ControllerReadings::rsdown, false},
    {"rsleft", &sw::ControllerReadings::rsleft, false},
    {"rsright", &sw::ControllerReadings::rsright, false},
}};

int filledCells(float magnitude, int cells) {
    const float clamped = std::clamp(magnitude, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * static_cast<float>(cells)));
}

std::string fieldText(const Field& field, const sw::ControllerReadings& values) {
    const float value = values.*field.value;
    char number[32];
    std::snprintf(number, sizeof number, "%7.4f", static_cast<double>(value));
    std::string text(field.name);
    text.resize(8, ' ');
    return text + number + " " + valueBar(value, field.isSigned, kHalfBar);
}

std::string fitted(std::string line, std::size_t width) {
    if (line.size() > width) {
        line.resize(width);
    }
    return line;
}

}  // namespace

std::string valueBar(float value, bool isSigned, int halfWidth) {
    const int width = 2 * halfWidth;
    if (!isSigned) {
        const int filled = filledCells(value, width);
        return "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(width - filled), '.') + "]";
    }
    const int filled = filledCells(std::fabs(value), halfWidth);
    const auto cells = [](int count, char c) {
        return std::string(static_cast<std::size_t>(count), c);
    };
    std::string left =
        value < 0.0f ? cells(halfWidth - filled, '.') + cells(filled, '#') : cells(halfWidth, '.');
    std::string right =
        value > 0.0f ? cells(filled, '#') + cells(halfWidth - filled, '.') : cells(halfWidth, '.');
    return "[" + left + "|" + right + "]";
}

std::vector<std::string> liveViewLines(const std::string& source,
                                       const sw::ControllerReadings& values,
                                       const std::array<SlotView, kTemplateSlots>& slots,
                                       std::size_t width) {
    std::vector<std::string> lines;
    lines.push_back(fitted("live view: " + source, width));
    for (std::size_t row = 0; row < kRightColumn.size(); ++row) {
        std::string line = row < kLeftColumn.size() ? fieldText(kLeftColumn[row], values) : "";
        line.resize(42, ' ');
        line += fieldText(kRightColumn[row], values);
        lines.push_back(fitted(line, width));
    }
    bool anyTemplate = false;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot].templateText.empty()) {
            continue;
        }
        anyTemplate = true;
        const std::string delivered = slots[slot].lastDelivered.empty() ? "(nothing delivered yet)"
                                                                        : slots[slot].lastDelivered;
        lines.push_back(fitted("aCommand" + std::to_string(slot + 1) + "  " +
                                   slots[slot].templateText + "  =>  " + delivered,
                               width));
    }
    if (!anyTemplate) {
        lines.push_back(fitted("no templates: set aCommand1 to aCommand9", width));
    }
    lines.push_back(std::string(std::min<std::size_t>(width, 80), '-'));
    return lines;
}

}  // namespace host_program
