#pragma once

#include <functional>
#include <string>
#include <vector>

// Command-line evaluation written out plainly beside the module's, with its
// own blank removal, word splitting and "%f" rendering through the C library.
// Only the arithmetic of one word comes from outside, as a callable.
namespace reference {

// One of ( ) * + - / ^: a blank next to it goes.
bool isOperatorByte(char c);
// An operator byte or '~': a word holding one is evaluated.
bool isTriggerByte(char c);

std::string stripOperatorSpaces(const std::string& line);

// The non-empty pieces between blanks, in order.
std::vector<std::string> wordsOf(const std::string& text);

// The value as printf's "%f" writes it, except that the processor's default
// NaN (sign bit and top fraction bit) is "-nan(ind)".
std::string sixDecimals(double value);

// The nearest float; beyond the float range an infinity of the same sign.
float nearestFloat(double value);

using WordEvaluator = std::function<double(const std::string&)>;

// The command text for a substituted line, with evaluate working out each
// word that holds a trigger byte ('~' already turned into '-'). A word whose
// evaluation raises a std::exception comes out as that copy.
std::string evaluateCommandLine(const std::string& line, const WordEvaluator& evaluate);

}  // namespace reference
