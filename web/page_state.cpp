/*
 * Keeps the page's shared templates and variable list, and looks names up in the latter.
 */
#include "web/page_state.h"

namespace web::page {

std::array<std::string, sw::kTemplateSlots> templates;
std::optional<KnownVariables> knownVariables;

KnownVariable shapeOf(std::string_view name) {
    if (knownVariables) {
        if (const auto found = knownVariables->find(name); found != knownVariables->end()) {
            return found->second;
        }
    }
    // Reached without a list, but also when the list lacks the name.
    return {};
}

}  // namespace web::page
