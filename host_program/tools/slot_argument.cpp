/*
 * Sorts a word into slot number or template text by its characters alone, so a number of any
 * length is handled without overflow.
 */
#include "tools/slot_argument.h"

#include <string_view>

#include "console/failure.h"
#include "stickweaver/templates/console_names.h"

namespace host_program {

bool slotArgument(const std::string& word, std::optional<std::size_t>* slot, std::string* err) {
    slot->reset();
    // A sign counts: "-1" is a slot asked for, not a template.
    std::string_view digits = word;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    // A lone sign or an empty word has no digits left and counts as text.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return true;
    }
    // Only one-character words are converted: "5" gives 5, while "12", "05" and "+5" become 0 and
    // are refused below.
    const std::size_t number = word.size() == 1 ? static_cast<std::size_t>(word[0] - '0') : 0;
    if (number < 1 || number > sw::kTemplateSlots) {
        return fail(err, "the slot must be one of 1 to " + std::to_string(sw::kTemplateSlots) +
                             ", not " + word);
    }
    *slot = number;
    return true;
}

}  // namespace host_program
