#pragma once
// The API's JSON reader for request bodies and tokens.json. Rules that clients rely on:
// - a key fills the field it names exactly, failing that the field it names without regard to
//   letter case; unknown keys are ignored; a later key for the same field wins;
// - null leaves a field as it is; a missing key leaves it zero;
// - an unsigned field takes only a plain non-negative integer that fits 64 bits (no sign,
//   fraction or exponent), a text field only a string, a boolean only true or false; anything
//   else fails the whole decoding;
// - only the first JSON value is read; whatever follows it is not looked at;
// - null as the whole body gives the zero record (the empty list for a list).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record.hpp"

namespace api::json {

struct FieldTarget {
    std::string_view name;
    std::variant<std::uint64_t*, std::string*, bool*> target;
};

// Both answer true on success; on failure `error` describes it and the targets hold whatever was
// filled before the failure (callers discard them).
bool decodeObject(std::string_view text, std::span<const FieldTarget> fields, std::string& error);
// `next` is called once per array element and gives the targets of a fresh element.
bool decodeArray(std::string_view text, const std::function<std::span<const FieldTarget>()>& next,
                 std::string& error);

template <Record R>
auto targetsOf(R& record) {
    std::array<FieldTarget, RecordInfo<R>::fields.size()> targets{};
    std::size_t n = 0;
    forEachField(record, [&](const auto& field, auto& value) { targets[n++] = {field.name, &value}; });
    return std::pair{targets, n};
}

template <Record R>
bool decode(std::string_view text, R& record, std::string& error) {
    record = R{};
    auto [targets, n] = targetsOf(record);
    return decodeObject(text, std::span(targets.data(), n), error);
}

template <Record R>
bool decodeList(std::string_view text, std::vector<R>& records, std::string& error) {
    records.clear();
    // Elements are appended one by one, so targets always point into the last element.
    decltype(targetsOf(std::declval<R&>())) current;
    const auto next = [&]() -> std::span<const FieldTarget> {
        records.emplace_back();
        current = targetsOf(records.back());
        return std::span(current.first.data(), current.second);
    };
    return decodeArray(text, next, error);
}

}  // namespace api::json
