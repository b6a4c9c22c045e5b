#include "stickweaver/templates/expression_evaluator.h"

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "stickweaver/templates/number_text.h"

namespace sw {

double applyOperator(double left, double right, char op) {
    switch (op) {
        case '+':
            return left + right;
        case '-':
            return left - right;
        case '*':
            return left * right;
        case '/':
            if (right == 0.0) {
                throw std::runtime_error("Division by zero");
            }
            return left / right;
        case '^':
            return std::pow(left, right);
        default:
            throw std::runtime_error("Invalid operator");
    }
}

unsigned operatorPrecedence(char op) {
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

static bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A '-' is a sign, not a subtraction, at the start or right after one of these.
static bool opensOperand(char c) {
    return c == '(' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

static std::size_t numberRunEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && isNumberByte(text[from])) {
        ++from;
    }
    return from;
}

namespace {

// The two stacks of one evaluation. Every pop is preceded by a size check, so
// a malformed text ends in an exception instead of a read of a missing element.
class Evaluation {
public:
    void pushValue(double value) { values_.push_back(value); }
    void pushOperator(char op) { operators_.push_back(op); }

    void pushArithmetic(char op) {
        while (!operators_.empty() && operators_.back() != '(' &&
               operatorPrecedence(operators_.back()) >= operatorPrecedence(op)) {
            reduce();
        }
        operators_.push_back(op);
    }

    void closeParenthesis() {
        while (!operators_.empty() && operators_.back() != '(') {
            reduce();
        }
        if (operators_.empty()) {
            throw std::runtime_error("Unmatched ')'");
        }
        operators_.pop_back();
    }

    // An unclosed '(' is reduced like any operator and fails in applyOperator.
    double finish() {
        while (!operators_.empty()) {
            reduce();
        }
        if (values_.empty()) {
            throw std::runtime_error("No value to return");
        }
        return values_.back();
    }

private:
    void reduce() {
        if (values_.size() < 2 || operators_.empty()) {
            throw std::runtime_error("Operator without two operands");
        }
        const double right = values_.back();
        values_.pop_back();
        const double left = values_.back();
        values_.pop_back();
        const char op = operators_.back();
        operators_.pop_back();
        values_.push_back(applyOperator(left, right, op));
    }

    std::vector<double> values_;
    std::vector<char> operators_;
};

}  // namespace

double evaluateExpression(const std::string& text) {
    const std::string_view view = text;
    Evaluation evaluation;
    std::size_t position = 0;
    while (position < view.size()) {
        const char c = view[position];
        if (isNumberByte(c)) {
            const std::size_t end = numberRunEnd(view, position);
            evaluation.pushValue(parseDecimalNumber(view.substr(position, end - position)));
            position = end;
            continue;
        }
        if (c == '-' && (position == 0 || opensOperand(view[position - 1]))) {
            const std::size_t end = numberRunEnd(view, position + 1);
            evaluation.pushValue(
                -parseDecimalNumber(view.substr(position + 1, end - position - 1)));
            position = end;
            continue;
        }
        if (operatorPrecedence(c) > 0) {
            evaluation.pushArithmetic(c);
        } else if (c == '(') {
            evaluation.pushOperator(c);
        } else if (c == ')') {
            evaluation.closeParenthesis();
        }
        ++position;
    }
    return evaluation.finish();
}

}  // namespace sw
