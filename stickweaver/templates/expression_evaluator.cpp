#include "stickweaver/templates/expression_evaluator.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "stickweaver/templates/number_text.h"
#include "stickweaver/templates/pipeline_observer.h"

namespace sw {

namespace {

struct Applied {
    double value;
    EvaluationFailure failure;
};

// C's pow fixes 1 for a zero exponent and for a base of 1, a NaN operand
// included. Any other NaN operand comes back as it was given, the left one
// when both are: the C libraries disagree on which NaN they return (glibc
// clears the sign for an odd exponent, the native build keeps it), and a
// template must give the same line on every platform.
double power(double base, double exponent) {
    if (exponent == 0.0 || base == 1.0) {
        return 1.0;
    }
    if (std::isnan(base)) {
        return base;
    }
    if (std::isnan(exponent)) {
        return exponent;
    }
    return std::pow(base, exponent);
}

Applied applyChecked(double left, double right, char op) {
    switch (op) {
        case '+':
            return {left + right, EvaluationFailure::None};
        case '-':
            return {left - right, EvaluationFailure::None};
        case '*':
            return {left * right, EvaluationFailure::None};
        case '/':
            if (right == 0.0) {
                return {0.0, EvaluationFailure::DivisionByZero};
            }
            return {left / right, EvaluationFailure::None};
        case '^':
            return {power(left, right), EvaluationFailure::None};
        default:
            return {0.0, EvaluationFailure::InvalidOperator};
    }
}

[[noreturn]] void raise(EvaluationFailure failure) {
    switch (failure) {
        case EvaluationFailure::InvalidNumber:
            throw std::invalid_argument("invalid stod argument");
        case EvaluationFailure::NumberOutOfRange:
            throw std::out_of_range("stod argument out of range");
        case EvaluationFailure::DivisionByZero:
            throw std::runtime_error("Division by zero");
        case EvaluationFailure::InvalidOperator:
            throw std::runtime_error("Invalid operator");
        case EvaluationFailure::UnmatchedParenthesis:
            throw std::runtime_error("Unmatched ')'");
        case EvaluationFailure::NoValue:
            throw std::runtime_error("No value to return");
        case EvaluationFailure::MissingOperand:
        case EvaluationFailure::None:
            break;
    }
    throw std::runtime_error("Operator without two operands");
}

constexpr unsigned precedenceOf(char op) {
    switch (op) {
        case '^':
            return 3;
        case '*':
        case '/':
            return 2;
        case '+':
        case '-':
            return 1;
        default:
            return 0;
    }
}

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A '-' is a sign, not a subtraction, at the start or right after one of these.
bool opensOperand(char c) {
    return c == '(' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

std::size_t numberRunEnd(TextView text, std::size_t from) {
    while (from < text.size() && isNumberByte(text[from])) {
        ++from;
    }
    return from;
}

EvaluationFailure failureOf(NumberTextError error) {
    return error == NumberTextError::OutOfRange ? EvaluationFailure::NumberOutOfRange
                                                : EvaluationFailure::InvalidNumber;
}

// Where the value of a run ends: digits, then '.' and digits; or '.' and
// digits. What follows is dropped by the conversion.
std::size_t convertedPrefixEnd(TextView run) {
    const std::size_t point = run.find('.');
    if (point == TextView::npos) {
        return run.size();
    }
    const std::size_t secondPoint = run.find('.', point + 1);
    return secondPoint == TextView::npos ? run.size() : secondPoint;
}

// One evaluation over the caller's stacks. Every pop is preceded by a size
// check, so a malformed text ends in a failure instead of a read of a missing
// element; the first failure stops the scan.
template <typename Observer>
class Evaluation {
public:
    Evaluation(EvaluationStacks& stacks, Observer& observer)
        : values_(stacks.values), operators_(stacks.operators), observer_(observer) {
        values_.clear();
        operators_.clear();
    }

    bool failed() const { return failure_ != EvaluationFailure::None; }

    // The run starts at position; a sign in front of it stands at position - 1.
    void pushNumber(TextView run, bool negative, std::size_t position) {
        const ParsedNumber number = readDecimalNumber(run);
        if (number.error != NumberTextError::None) {
            fail(failureOf(number.error), position);
            return;
        }
        afterValue(negative ? position - 1 : position);
        if constexpr (!std::is_same_v<Observer, NoObserver>) {
            const std::size_t kept = convertedPrefixEnd(run);
            if (kept < run.size() &&
                run.substr(kept).find_first_of("0123456789") != TextView::npos) {
                observer_.numberCut(position + kept);
            }
        }
        values_.push_back(negative ? -number.value : number.value);
        valueLast_ = true;
    }

    void pushOpening(std::size_t position) {
        afterValue(position);
        operators_.push_back('(');
        valueLast_ = false;
    }

    void pushArithmetic(char op, std::size_t position) {
        while (!failed() && !operators_.empty() && operators_.back() != '(' &&
               precedenceOf(operators_.back()) >= precedenceOf(op)) {
            if (op == '^' && operators_.back() == '^') {
                observer_.powerGroupedLeft(position);
            }
            reduce(position);
        }
        operators_.push_back(op);
        valueLast_ = false;
    }

    void closeParenthesis(std::size_t position) {
        while (!failed() && !operators_.empty() && operators_.back() != '(') {
            reduce(position);
        }
        if (failed()) {
            return;
        }
        if (operators_.empty()) {
            fail(EvaluationFailure::UnmatchedParenthesis, position);
            return;
        }
        operators_.pop_back();
        valueLast_ = true;
    }

    // An unclosed '(' is reduced like any operator and fails in applyOperator.
    // end is the text's length: a failure found here is found at its end.
    EvaluationResult finish(std::size_t end) {
        while (!failed() && !operators_.empty()) {
            reduce(end);
        }
        if (failed()) {
            return {0.0, failure_};
        }
        if (values_.empty()) {
            fail(EvaluationFailure::NoValue, end);
            return {0.0, EvaluationFailure::NoValue};
        }
        return {values_.back(), EvaluationFailure::None};
    }

private:
    void fail(EvaluationFailure failure, std::size_t position) {
        failure_ = failure;
        observer_.evaluationFailed(failure, position);
    }

    // A value that follows a value: the earlier one is left below, unused.
    void afterValue(std::size_t position) {
        if (valueLast_) {
            observer_.valueAfterValue(position);
        }
    }

    void reduce(std::size_t position) {
        if (values_.size() < 2) {
            fail(EvaluationFailure::MissingOperand, position);
            return;
        }
        const double right = values_.back();
        values_.pop_back();
        const double left = values_.back();
        values_.pop_back();
        const char op = operators_.back();
        operators_.pop_back();
        const Applied applied = applyChecked(left, right, op);
        if (applied.failure != EvaluationFailure::None) {
            fail(applied.failure, position);
        }
        values_.push_back(applied.value);
    }

    std::vector<double>& values_;
    std::vector<char>& operators_;
    Observer& observer_;
    EvaluationFailure failure_ = EvaluationFailure::None;
    bool valueLast_ = false;
};

template <typename Observer>
EvaluationResult evaluate(TextView text, EvaluationStacks& stacks, Observer& observer) {
    Evaluation<Observer> evaluation(stacks, observer);
    std::size_t position = 0;
    while (position < text.size() && !evaluation.failed()) {
        const char c = text[position];
        if (isNumberByte(c)) {
            const std::size_t end = numberRunEnd(text, position);
            evaluation.pushNumber(text.substr(position, end - position), false, position);
            position = end;
            continue;
        }
        switch (c) {
            case '-':
                if (position == 0 || opensOperand(text[position - 1])) {
                    const std::size_t end = numberRunEnd(text, position + 1);
                    evaluation.pushNumber(text.substr(position + 1, end - position - 1), true,
                                          position + 1);
                    position = end;
                    continue;
                }
                evaluation.pushArithmetic(c, position);
                break;
            case '+':
            case '*':
            case '/':
            case '^':
                evaluation.pushArithmetic(c, position);
                break;
            case '(':
                evaluation.pushOpening(position);
                break;
            case ')':
                evaluation.closeParenthesis(position);
                break;
            default:
                observer.byteIgnored(position);  // every other byte is ignored
                break;
        }
        ++position;
    }
    return evaluation.finish(text.size());
}

}  // namespace

double applyOperator(double left, double right, char op) {
    const Applied applied = applyChecked(left, right, op);
    if (applied.failure != EvaluationFailure::None) {
        raise(applied.failure);
    }
    return applied.value;
}

unsigned operatorPrecedence(char op) {
    return precedenceOf(op);
}

EvaluationResult tryEvaluateExpression(TextView text, EvaluationStacks& stacks) {
    NoObserver nobody;
    return evaluate(text, stacks, nobody);
}

EvaluationResult tryEvaluateExpression(TextView text, EvaluationStacks& stacks,
                                       PipelineObserver& observer) {
    return evaluate(text, stacks, observer);
}

double evaluateExpression(const Text& text) {
    EvaluationStacks stacks;
    const EvaluationResult result = tryEvaluateExpression(text, stacks);
    if (result.failure != EvaluationFailure::None) {
        raise(result.failure);
    }
    return result.value;
}

}  // namespace sw
