/*
 * Decides whether a value counts as true, what text it prints as, and what the functions of a
 * pipeline return. isTrue and valueText pick the rule by the type the variant holds. callFunction
 * builds on both: it finds the function by name, checks the number of arguments, then computes the
 * result or answers false with a message.
 */
#include "web/template_funcs.hpp"

#include <array>
#include <charconv>

namespace web {

namespace {

// Must match the branches of callFunction: a name listed only here passes isFunction() and then
// ends in "not defined".
constexpr std::array<std::string_view, 7> functionNames{"not", "and", "or", "eq", "ne", "len", "print"};

// Both bounds are inclusive. Functions without an upper bound pass args.size() + 1 as `max`, which
// cannot be exceeded.
bool arity(std::string_view name, const std::vector<Value>& args, std::size_t min, std::size_t max, std::string& error) {
    if (args.size() >= min && args.size() <= max) return true;
    error = "wrong number of args for " + std::string(name) + ": got " + std::to_string(args.size());
    return false;
}

// Values of different types are an error, not unequal: 1 and 1.0 are an integer and a float. Two
// "nothing" values are equal.
bool equal(const Value& a, const Value& b, bool& result, std::string& error) {
    if (a.index() != b.index()) {
        error = "incompatible types for comparison";
        return false;
    }
    result = a == b;
    return true;
}

}  // namespace

bool isTrue(const Value& v) {
    struct Truth {
        bool operator()(std::monostate) const { return false; }
        bool operator()(bool b) const { return b; }
        bool operator()(std::int64_t i) const { return i != 0; }
        bool operator()(double d) const { return d != 0; }
        bool operator()(const std::string& s) const { return !s.empty(); }
    };
    return std::visit(Truth{}, v);
}

std::string valueText(const Value& v) {
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // number: 0.5 gives "0.5" and 1.0 gives "1".
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
            return ec == std::errc() ? std::string(buf, end) : std::string();
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Text{}, v);
}

bool isFunction(std::string_view name) {
    for (auto f : functionNames)
        if (f == name) return true;
    return false;
}

bool callFunction(std::string_view name, const std::vector<Value>& args, Value& result, std::string& error) {
    if (name == "not") {
        if (!arity(name, args, 1, 1, error)) return false;
        result = !isTrue(args[0]);
        return true;
    }
    if (name == "and" || name == "or") {
        // At least one argument is required, which keeps args.back() below valid.
        if (!arity(name, args, 1, args.size() + 1, error)) return false;
        // The first argument that decides the outcome, else the last.
        const bool stopWhen = name == "or";
        // The result is the argument itself, not a boolean: "or 0 5" gives 5, "and 0 5" gives 0,
        // and "and 3 5" finds no false value and gives the last, 5.
        for (const auto& a : args)
            if (isTrue(a) == stopWhen) {
                result = a;
                return true;
            }
        result = args.back();
        return true;
    }
    if (name == "eq") {
        if (!arity(name, args, 2, args.size() + 1, error)) return false;
        // The first argument is compared with each later one until one matches: "eq 3 1 3" is
        // true. Types after the match are not looked at, so "eq 1 1 "a"" is true while "eq 1 "a"
        // 1" fails.
        for (std::size_t i = 1; i < args.size(); ++i) {
            bool same = false;
            if (!equal(args[0], args[i], same, error)) return false;
            if (same) {
                result = true;
                return true;
            }
        }
        result = false;
        return true;
    }
    if (name == "ne") {
        if (!arity(name, args, 2, 2, error)) return false;
        bool same = false;
        if (!equal(args[0], args[1], same, error)) return false;
        result = !same;
        return true;
    }
    if (name == "len") {
        if (!arity(name, args, 1, 1, error)) return false;
        if (const auto* s = std::get_if<std::string>(&args[0])) {
            // Counts bytes, not characters: "é" in UTF-8 has length 2.
            result = static_cast<std::int64_t>(s->size());
            return true;
        }
        error = "len of a value that has no length";
        return false;
    }
    if (name == "print") {
        // Like the usual print: a blank between two operands when neither is text.
        std::string out;
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Example: the operands 1, 2, "a", 3 give "1 2a3"; only the first two are neighbours
            // that are both not text.
            if (i > 0 && !std::holds_alternative<std::string>(args[i]) &&
                !std::holds_alternative<std::string>(args[i - 1]))
                out += ' ';
            out += valueText(args[i]);
        }
        result = std::move(out);
        return true;
    }
    error = "function \"" + std::string(name) + "\" not defined";
    return false;
}

}  // namespace web
