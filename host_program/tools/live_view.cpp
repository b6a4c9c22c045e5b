#include "tools/live_view.h"

#include "console/failure.h"
#include "stickweaver/templates/console_names.h"

namespace host_program {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kConsoleRows = 3;

std::string cursorTo(std::size_t row, std::size_t column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

LiveView::LiveView(host::HostModel& host, const FollowedPlugin& plugin, Terminal& terminal)
    : host_(host), plugin_(plugin), terminal_(terminal) {}

LiveView::~LiveView() {
    switchOff();
}

bool LiveView::switchOn(std::string* err) {
    if (enabled_) {
        return true;
    }
    if (!terminal_.drawsOnScreen()) {
        return fail(err, "the live view needs standard output on a terminal");
    }
    const TerminalSize size = terminal_.size();
    const std::size_t height =
        liveViewLines("", {}, currentSlots(), static_cast<std::size_t>(size.columns)).size();
    // Below the view the console needs a line of output and the prompt.
    if (static_cast<std::size_t>(size.rows) < height + kConsoleRows) {
        return fail(err, "the live view needs a terminal of at least " +
                             std::to_string(height + kConsoleRows) + " rows, this one has " +
                             std::to_string(size.rows));
    }
    enabled_ = true;
    shown_.clear();
    regionTop_ = 0;
    lastLook_ = {};
    refresh();
    return true;
}

void LiveView::switchOff() {
    if (!enabled_) {
        return;
    }
    enabled_ = false;
    // Blank the view's rows and give the whole screen back to the console.
    const TerminalSize size = terminal_.size();
    std::string bytes = "\x1b[r";
    for (std::size_t row = 1; row <= shown_.size(); ++row) {
        bytes += cursorTo(row, 1) + "\x1b[2K";
    }
    terminal_.writeRaw(bytes + cursorTo(static_cast<std::size_t>(size.rows), 1));
    terminal_.redrawPrompt();
    shown_.clear();
    regionTop_ = 0;
    laidOutFor_ = {};
}

void LiveView::clearScreen() {
    if (!enabled_) {
        terminal_.clearScreen();
        return;
    }
    redraw();
}

void LiveView::redraw() {
    if (!enabled_) {
        return;
    }
    // Laid out afresh: the layout clears the screen and draws every row.
    laidOutFor_ = {};
    shown_.clear();
    lastLook_ = {};
    refresh();
}

std::array<std::string, sw::kTemplateSlots> LiveView::templates() const {
    std::array<std::string, sw::kTemplateSlots> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (const auto variable = host_.findVariable(sw::templateSlotName(i))) {
            texts[i] = variable->value();
        }
    }
    return texts;
}

std::array<SlotView, sw::kTemplateSlots> LiveView::currentSlots() const {
    const auto texts = templates();
    std::array<SlotView, sw::kTemplateSlots> slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i] = {texts[i], plugin_.lastDelivered()[i]};
    }
    return slots;
}

void LiveView::refresh() {
    if (!enabled_) {
        return;
    }
    // Called after every frame and key: the view is made and compared at
    // most a few times a second, not at the frame rate.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < kRedrawInterval) {
        return;
    }
    lastLook_ = now;
    const TerminalSize size = terminal_.size();
    const auto lines = liveViewLines(plugin_.valuesSource(), plugin_.values(), currentSlots(),
                                     static_cast<std::size_t>(size.columns));
    if (lines == shown_ && size.rows == laidOutFor_.rows && size.columns == laidOutFor_.columns) {
        return;
    }
    if (static_cast<std::size_t>(size.rows) < lines.size() + kConsoleRows) {
        waitForRoom(lines.size(), size);
        return;
    }
    if (lines.size() != regionTop_ || size.rows != laidOutFor_.rows ||
        size.columns != laidOutFor_.columns) {
        layOut(lines.size(), size);
    }
    draw(lines);
    shown_ = lines;
}

// A terminal shrunk below the view and a console: the view steps aside
// (drawn there it would overwrite the prompt) and comes back when it fits.
void LiveView::waitForRoom(std::size_t height, TerminalSize size) {
    if (laidOutFor_.rows == size.rows && laidOutFor_.columns == size.columns && shown_.empty()) {
        return;
    }
    terminal_.writeRaw("\x1b[r\x1b[2J" + cursorTo(static_cast<std::size_t>(size.rows), 1));
    laidOutFor_ = size;
    regionTop_ = 0;
    shown_.clear();
    terminal_.print("live view: waiting for a terminal of at least " +
                        std::to_string(height + kConsoleRows) + " rows",
                    false);
}

// Keeps the console below the view: a scroll region from the row under the
// block to the bottom, with the prompt on the last row.
void LiveView::layOut(std::size_t height, TerminalSize size) {
    const auto rows = static_cast<std::size_t>(size.rows);
    std::string bytes = "\x1b[2J";
    bytes += "\x1b[" + std::to_string(height + 1) + ";" + std::to_string(rows) + "r";
    bytes += cursorTo(rows, 1);
    terminal_.writeRaw(bytes);
    terminal_.redrawPrompt();
    regionTop_ = height;
    laidOutFor_ = size;
    shown_.clear();
}

void LiveView::draw(const std::vector<std::string>& lines) {
    // Save and restore the cursor so the line being typed stays where it is.
    std::string bytes =
        "\x1b"
        "7";
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (row < shown_.size() && shown_[row] == lines[row]) {
            continue;
        }
        bytes += cursorTo(row + 1, 1) + "\x1b[2K" + lines[row];
    }
    bytes +=
        "\x1b"
        "8";
    terminal_.writeRaw(bytes);
}

}  // namespace host_program
