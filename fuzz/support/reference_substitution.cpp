#include "reference_substitution.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace reference {

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

static bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static std::string lowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return lower;
}

// printf in the "C" locale, which a process is in until it calls setlocale;
// the fuzzers never do. The magnitude keeps a sign off -0 and off a NaN.
static std::string fourDecimals(double value) {
    const double magnitude = std::fabs(value);
    // Room for every digit of the largest double, '.', four decimals and the end.
    std::array<char, 320> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.4f", magnitude);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string numberText(float value) {
    const double widened = value;
    if (widened < 0.0) {
        return "~" + fourDecimals(-widened);
    }
    return fourDecimals(widened);
}

// The output text and its lower-case twin take every edit at the same place.
struct Texts {
    std::string output;
    std::string search;

    void insert(std::size_t position, char c) {
        output.insert(position, 1, c);
        search.insert(position, 1, c);
    }
    void replace(std::size_t position, std::size_t length, const std::string& with) {
        output.replace(position, length, with);
        search.replace(position, length, with);
    }
};

static void makeMultiplicationExplicit(Texts& texts) {
    std::size_t i = 1;
    while (i < texts.output.size()) {
        const char before = texts.output[i - 1];
        const char here = texts.output[i];
        if ((here == '(' && isDigit(before)) ||
            (before == ')' && (isDigit(here) || isLetter(here)))) {
            texts.insert(i, '*');
            i += 2;
        } else {
            i += 1;
        }
    }
}

static void substituteName(Texts& texts, const std::string& name, float value) {
    std::size_t p = texts.search.find(name, 0);
    while (p != std::string::npos) {
        if (p > 0 && isDigit(texts.search[p - 1])) {
            texts.insert(p, '*');
            p += 1;
        }
        const std::string number = numberText(value);
        texts.replace(p, name.size(), number);
        p = texts.search.find(name, p + number.size());
    }
}

std::string substituteVariables(const std::string& templateText, const VariableValues& values) {
    Texts texts{templateText, lowerCase(templateText)};
    makeMultiplicationExplicit(texts);
    for (const auto& [name, value] : values) {
        substituteName(texts, name, value);
    }
    return texts.output;
}

}  // namespace reference
