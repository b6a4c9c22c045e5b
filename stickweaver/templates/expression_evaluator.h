#pragma once

#include <vector>

#include "stickweaver/templates/text.h"

namespace sw {

class PipelineObserver;

// Returns the value of one arithmetic word: decimal numbers, '+', '-', '*',
// '/', '^' (all grouping from the left), parentheses, and a '-' glued to the
// number after an operator, '(' or the start; other bytes are ignored. Raises
// std::invalid_argument "invalid stod argument" and std::out_of_range "stod
// argument out of range" for number texts, std::runtime_error "Division by
// zero" and "Invalid operator" from applyOperator, and std::runtime_error for
// a malformed text that leaves an operator or the result without its values.
double evaluateExpression(const Text& text);

// Returns left op right ('^' is pow, except that a NaN operand comes back
// itself, the left one when both are, unless the exponent is zero or the
// base 1, which give 1 as pow does). Raises std::runtime_error "Division by
// zero" when op is '/' and right is zero, "Invalid operator" for any other op.
double applyOperator(double left, double right, char op);

// Returns the binding strength: 3 for '^', 2 for '*' and '/', 1 for '+' and
// '-', 0 for anything else. Raises nothing.
unsigned operatorPrecedence(char op);

// Why an evaluation gave no value; each has the message evaluateExpression
// raises for it.
enum class EvaluationFailure {
    None,
    InvalidNumber,
    NumberOutOfRange,
    DivisionByZero,
    InvalidOperator,
    MissingOperand,
    UnmatchedParenthesis,
    NoValue,
};

struct EvaluationResult {
    double value = 0.0;
    EvaluationFailure failure = EvaluationFailure::None;
};

// The two stacks of an evaluation. A caller that evaluates every frame keeps
// one and passes it in each time, so that once it has grown to the templates'
// depth an evaluation allocates nothing. Every evaluation starts it empty.
struct EvaluationStacks {
    std::vector<double> values;
    std::vector<char> operators;
};

// evaluateExpression with the failure returned instead of raised. The frame
// path uses it: a word that fails (a division by a trigger at rest) fails
// again every frame, and a raised exception costs microseconds and a heap
// allocation each time. Raises nothing but std::bad_alloc.
EvaluationResult tryEvaluateExpression(TextView text, EvaluationStacks& stacks);

// The same evaluation, telling observer what it does (pipeline_observer.h).
EvaluationResult tryEvaluateExpression(TextView text, EvaluationStacks& stacks,
                                       PipelineObserver& observer);

}  // namespace sw
