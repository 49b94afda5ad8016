#pragma once
// The fields of a JSON object body, each read with the reason, in Russian, that names it: «поле
// "Max": целое число от 1 до 11». A key that is absent (or null) is no value; a key of the wrong
// type or out of its range is the failure. The college's routes read their bodies so.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "outcome/result.hpp"

namespace api::body {

// The body as an object; `shape` says which ("{\"IDGroup\", \"Name\", \"Parts\"}").
outcome::Result<boost::json::object> objectOf(std::string_view body, std::string_view shape);

// «поле "Key": <what>»
std::string fieldFailure(std::string_view key, std::string_view what);

// A whole number from `least` to `most`.
outcome::Result<std::optional<std::uint64_t>> number(const boost::json::object& fields, std::string_view key,
                                                     std::uint64_t least, std::uint64_t most);
outcome::Result<std::optional<bool>> flag(const boost::json::object& fields, std::string_view key);
outcome::Result<std::optional<std::string>> text(const boost::json::object& fields, std::string_view key);
// A list of texts.
outcome::Result<std::optional<std::vector<std::string>>> texts(const boost::json::object& fields,
                                                               std::string_view key);

// The value of a key that must be there: the failure «поле "Key": не указано» when it is not.
template <class T>
outcome::Result<T> required(outcome::Result<std::optional<T>> read, std::string_view key) {
    if (!read) return outcome::fail(read.reason());
    if (!*read) return outcome::fail(fieldFailure(key, "не указано"));
    return std::move(**read);
}

}  // namespace api::body
