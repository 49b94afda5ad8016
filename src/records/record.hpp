#pragma once
// How a record describes itself: one table of fields (JSON name, column name, member pointer)
// that the JSON codec, the row reader and the statement builders walk generically.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace records {

// An optional member is a nullable column: empty is SQL NULL and JSON null, which is not the same
// as 0 or false (a stored 0 is a value the office chose; NULL asks for the derived one).
template <class R>
using MemberPointer = std::variant<std::uint64_t R::*, std::string R::*, bool R::*,
                                   std::optional<std::uint64_t> R::*, std::optional<bool> R::*,
                                   std::optional<std::string> R::*>;

template <class R>
struct Field {
    std::string_view name;    // JSON key, the field's name
    std::string_view column;  // column name; empty when the field is never stored or sent
    MemberPointer<R> member;
};

// Specialised next to each record: `table` (empty for records that are not stored) and `fields`.
template <class R>
struct RecordInfo;

template <class R>
concept Record = requires {
    { RecordInfo<R>::table } -> std::convertible_to<std::string_view>;
    RecordInfo<R>::fields;
};

// Calls f(field, value&) for every field of `r` whose column is set.
template <Record R, class F>
void forEachField(R& r, F&& f) {
    for (const auto& field : RecordInfo<R>::fields) {
        if (field.column.empty()) continue;
        std::visit([&](auto ptr) { f(field, r.*ptr); }, field.member);
    }
}

template <Record R, class F>
void forEachField(const R& r, F&& f) {
    for (const auto& field : RecordInfo<R>::fields) {
        if (field.column.empty()) continue;
        std::visit([&](auto ptr) { f(field, r.*ptr); }, field.member);
    }
}

// The column a field name maps to: "ID" counts as "Id", an underscore goes between a lower-case
// letter and the capital after it, then everything is lower-cased. The field tables spell their
// columns out; a unit test holds them to this rule.
std::string columnNameFor(std::string_view fieldName);

}  // namespace records
