#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host_sdk/sdk_export.h"

namespace host {

// One console line split into commands, each a list of words with the quotes
// removed. Commands are separated by ';' and words by blanks, both only
// outside double quotes; "" is an empty word. There is no escape: a value
// cannot hold a double quote. Empty commands are left out.
struct ConsoleLine {
    bool unterminatedQuote = false;
    std::vector<std::vector<std::string>> commands;
};

PLUGINSDK_API ConsoleLine splitConsoleLine(std::string_view line);

// Where each byte of each word came from in the line: sources[c][w][k] is the
// position of byte k of word w of command c. For a tool that points into a
// file at a byte of a value (the template checker).
using ConsoleLineSources = std::vector<std::vector<std::vector<std::size_t>>>;
PLUGINSDK_API ConsoleLine splitConsoleLine(std::string_view line, ConsoleLineSources* sources);

}  // namespace host
