#pragma once
// Records read from JSON: the reader of jsontext/field_reader.hpp (whose rules clients rely on)
// walking a record's field table.

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "jsontext/field_reader.hpp"
#include "records/record.hpp"

namespace records::json {

using jsontext::decodeArray;
using jsontext::decodeObject;
using jsontext::FieldTarget;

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

// Which nullable fields of a record a body gave as null, by the field's place in its table.
template <Record R>
using NullFields = std::array<bool, RecordInfo<R>::fields.size()>;

// As decode, and marks the nullable fields whose (last) key held null, which decode cannot tell
// from a key that is not there.
template <Record R>
bool decodeMarkingNulls(std::string_view text, R& record, NullFields<R>& nulls, std::string& error) {
    record = R{};
    nulls.fill(false);
    std::array<FieldTarget, RecordInfo<R>::fields.size()> targets{};
    std::size_t n = 0;
    for (std::size_t index = 0; index < RecordInfo<R>::fields.size(); ++index) {
        const auto& field = RecordInfo<R>::fields[index];
        if (field.column.empty()) continue;
        std::visit(
            [&](auto member) {
                auto& value = record.*member;
                targets[n] = {field.name, &value};
                if constexpr (requires { value.reset(); }) targets[n].nulled = &nulls[index];
                ++n;
            },
            field.member);
    }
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

}  // namespace records::json
