/*
 * Runs a call and turns what it throws into a value that a test can compare and print. failureOf
 * fills a Failure with the type and message; == needs both to match, and << writes them into test
 * output.
 */
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>

// What a call raised: its exact exception type and message, so a table can
// state both ("std::runtime_error", "Division by zero").
struct Failure {
    std::string kind;
    std::string message;
};

inline bool operator==(const Failure& a, const Failure& b) {
    return a.kind == b.kind && a.message == b.message;
}

inline std::ostream& operator<<(std::ostream& out, const Failure& f) {
    return out << f.kind << " \"" << f.message << "\"";
}

inline Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        // Read through a reference to a polymorphic class, this is the thrown object's own type,
        // so a subclass of std::runtime_error is not reported as std::runtime_error.
        const std::type_info& type = typeid(e);
        if (type == typeid(std::invalid_argument)) {
            return {"std::invalid_argument", e.what()};
        }
        if (type == typeid(std::out_of_range)) {
            return {"std::out_of_range", e.what()};
        }
        if (type == typeid(std::runtime_error)) {
            return {"std::runtime_error", e.what()};
        }
        return {type.name(), e.what()};
    }
    return {"nothing", ""};
}
