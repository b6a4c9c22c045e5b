/*
 * Parses a list of variables, one entry a line, into a map, and gives up at the first entry that
 * does not read. Each entry is cut at its colons: the first piece is the name, and each later one
 * is tried as a kind, then as limits. The reason for a failure travels up in why, and the
 * outermost function joins it with the line's number and the quoted entry.
 */
#include "web/known_variables.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <utility>

namespace web {
namespace {

constexpr std::array<std::pair<std::string_view, host::VariableKind>, 4> kKinds{{
    {"float", host::VariableKind::Float},
    {"int", host::VariableKind::Int},
    {"bool", host::VariableKind::Bool},
    {"text", host::VariableKind::Text},
}};

// A whole limit; "" leaves that end open.
bool readLimit(std::string_view text, bool& has, float& value) {
    has = !text.empty();
    if (!has) {
        return true;
    }
    const auto [end, error] = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "1x" fails because end stops at the x. isfinite turns
    // away "inf" and "nan", which from_chars accepts.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool readLimits(std::string_view text, host::VariableLimits& limits) {
    const std::size_t dots = text.find("..");
    return dots != std::string_view::npos &&
           readLimit(text.substr(0, dots), limits.hasMin, limits.min) &&
           readLimit(text.substr(dots + 2), limits.hasMax, limits.max);
}

// The part after a ':' : a kind, or the limits.
bool readPart(std::string_view part, KnownVariable& variable, bool& kindSeen, bool& limitsSeen,
              std::string& why) {
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                   [part](const auto& named) { return named.first == part; });
    // A repeated kind fails this test and, having no "..", falls through to the error at the end.
    // Kind and limits may come in either order.
    if (kind != kKinds.end() && !kindSeen) {
        variable.kind = kind->second;
        kindSeen = true;
        return true;
    }
    if (part.find("..") != std::string_view::npos && !limitsSeen) {
        limitsSeen = true;
        if (readLimits(part, variable.limits)) {
            return true;
        }
        why = "the limits are MIN..MAX with numbers, either end left out";
        return false;
    }
    why = "after the name come a kind (float, int, bool, text) and limits (MIN..MAX)";
    return false;
}

std::optional<std::pair<std::string, KnownVariable>> readEntry(std::string_view entry,
                                                               std::string& why) {
    // A missing ':' gives npos, which min turns into the entry's length: the whole entry is the
    // name, rest is empty and the defaults stay.
    const std::size_t colon = std::min(entry.find(':'), entry.size());
    std::pair<std::string, KnownVariable> named{std::string(entry.substr(0, colon)), {}};
    if (named.first.empty()) {
        why = "no name before the ':'";
        return std::nullopt;
    }
    bool kindSeen = false;
    bool limitsSeen = false;
    std::string_view rest = entry.substr(colon);
    while (!rest.empty()) {
        // Each pass starts on a ':', dropped here. "hp:int:0..10" yields "int", then "0..10"; a
        // trailing ':' yields an empty part, which readPart refuses.
        rest.remove_prefix(1);
        const std::size_t next = std::min(rest.find(':'), rest.size());
        if (!readPart(rest.substr(0, next), named.second, kindSeen, limitsSeen, why)) {
            return std::nullopt;
        }
        rest.remove_prefix(next);
    }
    return named;
}

}  // namespace

std::optional<KnownVariables> readKnownVariables(std::string_view lines,
                                                 KnownVariableError& error) {
    KnownVariables variables;
    for (std::size_t line = 0; !lines.empty(); ++line) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view entry = lines.substr(0, end);
        // The last line may lack a newline; end + 1 would then exceed the view's size, which
        // remove_prefix does not allow.
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (entry.empty()) {
            continue;
        }
        std::string why;
        auto named = readEntry(entry, why);
        if (!named) {
            error.line = line;
            error.text = "known variable '" + std::string(entry) + "': " + why;
            return std::nullopt;
        }
        // A name listed twice keeps its later entry.
        variables.insert_or_assign(std::move(named->first), named->second);
    }
    return variables;
}

}  // namespace web
