/*
 * Turns the followed values and slot lines into the rows of the live view. liveViewLines builds a
 * header, eight rows of bars, a row for each slot holding a template, and a closing rule;
 * fieldText renders one value through valueBar, and fitted escapes and cuts the text rows. Nothing
 * here writes to the terminal or keeps state between calls, so a caller can compare two results to
 * see whether anything changed.
 */
#include "tools/live_view_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/visible_text.h"
#include "stickweaver/templates/console_names.h"

namespace host_program {
namespace {

// Cells on each side of a signed bar's middle; an unsigned bar has twice as many, 20.
constexpr int kHalfBar = 10;

template <std::size_t N>
constexpr std::array<const sw::ControllerValue*, N> column(
    const std::array<const char*, N>& names) {
    std::array<const sw::ControllerValue*, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        rows[i] = &sw::controllerValueNamed(names[i]);
    }
    return rows;
}

// Left column: triggers and whole axes; right column: the split directions.
constexpr auto kLeftColumn = column<7>({"lt", "rt", "bt", "lsud", "lslr", "rsud", "rslr"});
constexpr auto kRightColumn =
    column<8>({"lsup", "lsdown", "lsleft", "lsright", "rsup", "rsdown", "rsleft", "rsright"});
// Stops the build when a value is added or removed without changing the columns: 7 + 8 must equal
// the count.
static_assert(kLeftColumn.size() + kRightColumn.size() == sw::kControllerValueCount);

int filledCells(float magnitude, int cells) {
    // Clamping keeps an out-of-range value from filling more cells than there are, which would
    // make the paddings in valueBar negative. Of 20 cells, 0.25 fills 5 and 1.7 fills all 20.
    const float clamped = std::clamp(magnitude, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * static_cast<float>(cells)));
}

std::string fieldText(const sw::ControllerValue& field, const sw::ControllerReadings& values) {
    const float value = values.*field.member;
    char number[32];
    // Seven characters hold "-1.0000", so a minus sign does not shift the bar after it.
    std::snprintf(number, sizeof number, "%7.4f", static_cast<double>(value));
    std::string text(field.name);
    text.resize(8, ' ');
    const bool isSigned = field.range == sw::ValueRange::MinusOneToOne;
    return text + number + " " + valueBar(value, isSigned, kHalfBar);
}

// Escaped first: templates, lines and controller names are other people's
// bytes, and the view writes its rows straight to the terminal.
std::string fitted(std::string_view text, std::size_t width) {
    std::string line = visibleText(text);
    // Cut after escaping, since an escape can be longer than the byte it stands for.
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
    // The magnitude sets the fill and the sign picks the side. With halfWidth 10, -0.5 fills 5
    // cells next to the middle: "[.....#####|..........]". A value of 0 leaves both sides empty.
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
                                       const std::array<SlotView, sw::kTemplateSlots>& slots,
                                       std::size_t width) {
    std::vector<std::string> lines;
    lines.push_back(fitted("live view: " + source, width));
    for (std::size_t row = 0; row < kRightColumn.size(); ++row) {
        std::string line = row < kLeftColumn.size() ? fieldText(*kLeftColumn[row], values) : "";
        // A field takes at most 39 characters (8 name, 7 number, 1 blank, 23 signed bar), so 42
        // leaves a gap and cuts nothing. The right column is one row longer, and its last row gets
        // 42 blanks here to stay aligned.
        line.resize(42, ' ');
        line += fieldText(*kRightColumn[row], values);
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
        lines.push_back(fitted(
            sw::templateSlotName(slot) + "  " + slots[slot].templateText + "  =>  " + delivered,
            width));
    }
    if (!anyTemplate) {
        lines.push_back(fitted("no templates: set " + sw::templateSlotName(0) + " to " +
                                   sw::templateSlotName(sw::kTemplateSlots - 1),
                               width));
    }
    // The rule stops at 80 characters, or at the width when that is smaller, so it keeps the limit
    // without going through fitted.
    lines.push_back(std::string(std::min<std::size_t>(width, 80), '-'));
    return lines;
}

}  // namespace host_program
