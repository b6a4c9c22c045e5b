#pragma once

#include <cstddef>
#include <string>

// Templates of a chosen length in bytes, for measuring how the pipeline's
// cost grows with the text it is given.
namespace long_templates {

// Several everyday templates one after another, cut to length: names,
// blanks around operators, implied multiplications, plain words.
std::string everyday(std::size_t length);

// '(' repeated, 'lt', then as many ')' : one word nested length/2 deep.
std::string deepNesting(std::size_t length);

// "boost lt" followed by blank-and-operator pairs up to length: every blank
// touches an operator, and the word that results is no sound arithmetic.
std::string operatorRun(std::size_t length);

// text with each controller name in it replaced by another of the same
// length, so it is a different template of the same shape and length.
std::string withNamesSwapped(std::string text);

// Every controller value non-zero, some below zero, so substitution writes
// numbers of both kinds. Odd steps hold other values than even ones, so a
// frame that takes the next step finds every value moved.
void holdMixedReadings(std::size_t step = 0);

}  // namespace long_templates
