#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "terminal/terminal.h"
#include "tools/followed_plugin.h"
#include "tools/live_view_text.h"

namespace host_program {

// The live view on a terminal: a block at the top of the screen, redrawn in
// place, while the console scrolls below it (a scroll region), so the view
// never floods the terminal. It shows the values the plug-in uses and the line
// each slot last delivered, as plugin follows them.
class LiveView {
public:
    LiveView(host::HostModel& host, const FollowedPlugin& plugin, Terminal& terminal);
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;
    ~LiveView();

    // Fails, *err saying why, when standard output is no terminal, or one
    // too short for the view and a console below it.
    bool switchOn(std::string* err);
    // Clears the view's rows and gives the whole screen back.
    void switchOff();
    // Clears the screen (the clear command, Ctrl-L), then draws the view
    // again when it is on.
    void clearScreen();
    // Lays the view out and draws it anew, when it is on (the screen was
    // someone else's for a while).
    void redraw();
    bool enabled() const { return enabled_; }

    // Redraws when something changed, at most a few times a second.
    void refresh();

private:
    std::array<std::string, sw::kTemplateSlots> templates() const;
    std::array<SlotView, sw::kTemplateSlots> currentSlots() const;
    void layOut(std::size_t height, TerminalSize size);
    void waitForRoom(std::size_t height, TerminalSize size);
    void draw(const std::vector<std::string>& lines);

    host::HostModel& host_;
    const FollowedPlugin& plugin_;
    Terminal& terminal_;
    bool enabled_ = false;
    std::vector<std::string> shown_;
    std::size_t regionTop_ = 0;
    TerminalSize laidOutFor_{};
    std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace host_program
