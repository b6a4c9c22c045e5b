#pragma once

#include <string>

namespace sw {

// Returns the value of one arithmetic word: decimal numbers, '+', '-', '*',
// '/', '^' (all grouping from the left), parentheses, and a '-' glued to the
// number after an operator, '(' or the start; other bytes are ignored. Raises
// std::invalid_argument "invalid stod argument" and std::out_of_range "stod
// argument out of range" for number texts, std::runtime_error "Division by
// zero" and "Invalid operator" from applyOperator, and std::runtime_error for
// a malformed text that leaves an operator or the result without its values.
double evaluateExpression(const std::string& text);

// Returns left op right ('^' is pow). Raises std::runtime_error "Division by
// zero" when op is '/' and right is zero, "Invalid operator" for any other op.
double applyOperator(double left, double right, char op);

// Returns the binding strength: 3 for '^', 2 for '*' and '/', 1 for '+' and
// '-', 0 for anything else. Raises nothing.
unsigned operatorPrecedence(char op);

}  // namespace sw
