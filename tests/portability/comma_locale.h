#pragma once

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale>
#include <string>

// Puts the C library under the locale name, which must exist and use ',' as
// decimal point, and gives the C++ global locale a ',' too, so that a
// transcript run under it shows any text made with the locale's numbers.
// False, with a message on standard error, when that cannot be set up.
namespace comma_locale {

class CommaDecimalPoint : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

inline bool use(const char* program, const char* name) {
    if (std::setlocale(LC_ALL, name) == nullptr ||
        std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "%s: no locale %s with ',' as decimal point\n", program, name);
        return false;
    }
    std::locale::global(std::locale(std::locale(), new CommaDecimalPoint));
    return true;
}

}  // namespace comma_locale
