/*
 * Turns a request body into a JSON object and reads typed fields out of it. Each reader looks its
 * key up through valueOf and ends in one of three ways: an empty optional when there is no value,
 * the converted value, or a failure worded by fieldFailure. Callers therefore test twice, first
 * the result and then the optional inside it.
 */
#include "api/body_fields.hpp"

#include <boost/json/parse.hpp>

namespace api::body {
namespace {

// The key's value, none when it is absent or null.
const boost::json::value* valueOf(const boost::json::object& fields, std::string_view key) {
    const boost::json::value* value = fields.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

}  // namespace

outcome::Result<boost::json::object> objectOf(std::string_view body, std::string_view shape) {
    boost::system::error_code error;
    // The overload with an error code reports malformed JSON, an empty body included, through
    // `error` instead of throwing, so it gets the same reply as a body such as [1].
    boost::json::value parsed = boost::json::parse(body, error);
    if (error || !parsed.is_object())
        return outcome::fail("тело запроса должно быть объектом " + std::string(shape));
    return std::move(parsed.as_object());
}

std::string fieldFailure(std::string_view key, std::string_view what) {
    return "поле \"" + std::string(key) + "\": " + std::string(what);
}

outcome::Result<std::optional<std::uint64_t>> number(const boost::json::object& fields, std::string_view key,
                                                     std::uint64_t least, std::uint64_t most) {
    const boost::json::value* value = valueOf(fields, key);
    if (!value) return std::optional<std::uint64_t>{};
    std::optional<std::uint64_t> figure;
    // The parser stores a whole number as int64 when it fits and as uint64 only above that, so 7
    // comes through the second branch. A value such as 7.0 or 1e1 is a double, matches neither and
    // fails below, as -1 does.
    if (value->is_uint64()) figure = value->as_uint64();
    else if (value->is_int64() && value->as_int64() >= 0) figure = static_cast<std::uint64_t>(value->as_int64());
    if (!figure || *figure < least || *figure > most)
        return outcome::fail(fieldFailure(key, "целое число от " + std::to_string(least) + " до " + std::to_string(most)));
    return figure;
}

outcome::Result<std::optional<bool>> flag(const boost::json::object& fields, std::string_view key) {
    const boost::json::value* value = valueOf(fields, key);
    if (!value) return std::optional<bool>{};
    if (!value->is_bool()) return outcome::fail(fieldFailure(key, "true или false"));
    return std::optional(value->as_bool());
}

outcome::Result<std::optional<std::string>> text(const boost::json::object& fields, std::string_view key) {
    const boost::json::value* value = valueOf(fields, key);
    if (!value) return std::optional<std::string>{};
    if (!value->is_string()) return outcome::fail(fieldFailure(key, "строка"));
    return std::optional(std::string(value->as_string()));
}

outcome::Result<std::optional<std::vector<std::string>>> texts(const boost::json::object& fields,
                                                               std::string_view key) {
    const boost::json::value* value = valueOf(fields, key);
    if (!value) return std::optional<std::vector<std::string>>{};
    if (!value->is_array()) return outcome::fail(fieldFailure(key, "список строк"));
    std::vector<std::string> out;
    for (const boost::json::value& item : value->as_array()) {
        // One wrong item fails the whole list: ["a", 1] gives no partial result, while [] is a
        // value with no texts.
        if (!item.is_string()) return outcome::fail(fieldFailure(key, "список строк"));
        out.emplace_back(item.as_string());
    }
    return std::optional(std::move(out));
}

}  // namespace api::body
