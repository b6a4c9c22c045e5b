/*
 * Prints the template checker's findings and range for one slot, for a quoted template or for the
 * slots in use. check sorts out the arguments: none or a slot number leads to showSlots, and other
 * text is checked alone. showSlots reads the templates from the host and checks them in one call,
 * whatever is to be shown. Both ways end in show, which prints a heading and the indented result
 * lines.
 */
#include "tools/check_command.h"

#include <array>
#include <optional>
#include <string>

#include "stickweaver/templates/console_names.h"
#include "tools/check_settings.h"
#include "tools/explain_command.h"

namespace host_program {
namespace {

// An empty slot is shown by its heading alone: it sends nothing to check.
void show(Console& console, const std::string& heading, const sw::checker::TemplateCheck& check,
          bool empty) {
    console.output().info(heading);
    if (empty) {
        return;
    }
    for (const std::string& line : checkLines(check)) {
        console.output().info("  " + line);
    }
}

// Every slot's template, "" for a slot the console does not have; false when
// it has none of them.
bool slotTemplates(host::HostModel& host, std::array<std::string, sw::kTemplateSlots>* templates) {
    // A slot without a variable leaves its string as the caller passed it, so the array must come
    // in empty.
    bool anySlot = false;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        if (const auto variable = host.findVariable(sw::templateSlotName(slot))) {
            (*templates)[slot] = variable->value();
            anySlot = true;
        }
    }
    return anySlot;
}

// Slots count from 0 in the code and from 1 for the player: index 2 with no text gives "slot 3:
// (empty)".
std::string slotHeading(std::size_t slot, const std::string& templateText) {
    return "slot " + std::to_string(slot + 1) + ": " +
           (templateText.empty() ? "(empty)" : templateText);
}

// The slots are checked together, so that two slots driving one variable
// are found; only (one, or) every slot is shown.
bool showSlots(Console& console, const sw::checker::CheckSettings& settings,
               std::optional<std::size_t> only) {
    std::array<std::string, sw::kTemplateSlots> templates;
    if (!slotTemplates(console.host(), &templates)) {
        console.output().info("no template slots: is the plug-in loaded?");
        return true;
    }
    const auto checks = sw::checker::checkSlots(templates, settings);
    bool shown = false;
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        // A slot asked for is shown even when empty, as its heading alone; otherwise empty slots
        // are passed over. With no slot asked for, shown therefore stays false when all are empty.
        if (only ? slot == *only : !templates[slot].empty()) {
            show(console, slotHeading(slot, templates[slot]), checks[slot],
                 templates[slot].empty());
            shown = true;
        }
    }
    if (!shown) {
        console.output().info("every template slot is empty");
    }
    return true;
}

bool check(Console& console, const CommandArgs& args, std::string* err) {
    const sw::checker::CheckSettings settings = consoleCheckSettings(console.host());
    if (args.empty()) {
        return showSlots(console, settings, std::nullopt);
    }
    std::string templateText;
    std::optional<std::size_t> slot;
    if (!templateArgument(console.host(), args, &templateText, err, &slot)) {
        return false;
    }
    // A number goes on as a slot index, not as the text just read, because a clash with another
    // slot is found only when the slots are checked together.
    if (slot) {
        return showSlots(console, settings, slot);
    }
    show(console, "template: " + (templateText.empty() ? "(empty)" : templateText),
         sw::checker::checkTemplate(templateText, settings), templateText.empty());
    return true;
}

}  // namespace

void registerCheckCommand(Console& console) {
    console.addCommand("check",
                       "Show what a template slot (1-9), a quoted template or every slot does "
                       "that its author may not expect, and what it sends over the whole stick",
                       [&console](const CommandArgs& args, std::string* err) {
                           return check(console, args, err);
                       });
}

}  // namespace host_program
