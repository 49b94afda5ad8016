#pragma once
// What a resource's writes must keep beyond decoding, declared as data beside the resource (for
// the teaching load: load_row_rules.hpp): the most each number may hold, the fields that name a
// row of another table that must exist, and the fields no two rows may share. The create and the
// update of operations.hpp apply them when the resource's declaration names its rules; a broken
// rule is a refusal with a status (400, or 404 for an update of a row that does not exist) and a
// Russian text that starts with the field's name.
//
// A create is checked whole. An update only in what it writes (the fields it carries), so that a
// row stored before the rules can be mended one field at a time; the fields no two rows may share
// are compared as the row will stand after the update.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/record.hpp"
#include "records/storage.hpp"

namespace records {

struct Limit {
    std::string_view field;  // the JSON name of a number
    std::uint64_t most;
    std::string_view text;   // what the client is told after "field: ", e.g. "не больше 2000 часов"
};

// Whether a row with this id exists in its table.
using Exists = outcome::Result<bool> (*)(db::Pool& pool, std::uint64_t id);

template <StoredRecord R>
outcome::Result<bool> exists(db::Pool& pool, std::uint64_t id) {
    const auto found = first<R>(pool, "id", db::Value(id));
    if (!found) return outcome::fail(found.reason());
    return found->found;
}

struct Reference {
    std::string_view field;    // an id, 0 (or null) for none
    Exists exists;
    std::string_view missing;  // "нет группы с ID ": the id follows
    std::string_view unnamed;  // a create that names none is refused with this; empty when none is allowed
};

template <class R>
struct WriteRules {
    std::string_view row;  // the row in the genitive, for "ID: нет <row> с ID 7"
    std::span<const Limit> limits;
    std::span<const Reference> references;
    std::span<const std::string_view> unique;  // the fields no two rows may share; empty for none
    std::string_view named;                    // the one of them a shared key is told at
    std::string_view shared;                   // "…: " + shared + " (строка №N)"
    // An update's JSON null in a nullable field empties the stored value (NULL) instead of
    // leaving it as it is, so that a figure once typed can go back to "derived".
    bool nullEmpties = false;

    // A resource without rules: its writes are sent as they come.
    constexpr bool none() const { return limits.empty() && references.empty() && unique.empty(); }
};

template <class R>
inline constexpr WriteRules<R> NoRules{};

struct Refusal {
    int status = 400;
    std::string text;
};

// A number that breaks its limit: the field, what is written and the rule.
struct BrokenLimit {
    std::string_view field;
    std::uint64_t value = 0;
    std::string_view text;
};

namespace detail {

template <class R>
const Field<R>* fieldNamed(std::string_view name) {
    for (const auto& field : RecordInfo<R>::fields)
        if (field.name == name) return &field;
    return nullptr;
}

// The number a field holds; none for an empty nullable field and for fields that are no numbers.
template <class R>
std::optional<std::uint64_t> numberIn(const R& record, const Field<R>& field) {
    return std::visit(
        [&](auto member) -> std::optional<std::uint64_t> {
            const auto& value = record.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::optional<std::uint64_t>>)
                return value;
            else return std::nullopt;
        },
        field.member);
}

// A field as the fields no two rows share compare it: an empty nullable field as its zero (a
// part of no name is the whole group, as '' is), numbers by their figures.
template <class R>
std::string keyTextIn(const R& record, const Field<R>& field) {
    return std::visit(
        [&](auto member) -> std::string {
            const auto& value = record.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) return value;
            else if constexpr (std::is_same_v<T, std::optional<std::string>>) return value.value_or("");
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>)
                return value == std::optional<bool>(true) ? "1" : "0";
            else return std::to_string(std::optional<std::uint64_t>(value).value_or(0));
        },
        field.member);
}

// Whether a rule looks at the field: every field of a create (`whole`), those an update writes.
template <class R>
bool looksAt(const R& record, const Field<R>& field, bool whole) {
    return whole || isSetIn(record, field);
}

}  // namespace detail

// The first number of `record` beyond its limit, looking at every field (`whole`) or only at
// those an update writes. No database: the generation holds stored rows to the same limits.
template <class R>
std::optional<BrokenLimit> brokenLimit(const WriteRules<R>& rules, const R& record, bool whole = true) {
    for (const Limit& limit : rules.limits) {
        const Field<R>* field = detail::fieldNamed<R>(limit.field);
        if (!field || !detail::looksAt(record, *field, whole)) continue;
        const auto value = detail::numberIn(record, *field);
        if (value && *value > limit.most) return BrokenLimit{limit.field, *value, limit.text};
    }
    return std::nullopt;
}

namespace detail {

template <class R>
std::optional<Refusal> limitRefusal(const WriteRules<R>& rules, const R& record, bool whole) {
    const auto broken = brokenLimit(rules, record, whole);
    if (!broken) return std::nullopt;
    return Refusal{400, std::string(broken->field) + ": " + std::string(broken->text)};
}

template <class R>
outcome::Result<std::optional<Refusal>> referenceRefusal(db::Pool& pool, const WriteRules<R>& rules, const R& record,
                                                         bool whole) {
    for (const Reference& reference : rules.references) {
        const Field<R>* field = fieldNamed<R>(reference.field);
        if (!field || !looksAt(record, *field, whole)) continue;
        const std::uint64_t id = numberIn(record, *field).value_or(0);
        const std::string name(reference.field);
        if (id == 0) {
            if (whole && !reference.unnamed.empty()) return std::optional(Refusal{400, name + ": " + std::string(reference.unnamed)});
            continue;
        }
        const auto found = reference.exists(pool, id);
        if (!found) return outcome::fail(found.reason());
        if (!*found) return std::optional(Refusal{400, name + ": " + std::string(reference.missing) + std::to_string(id)});
    }
    return std::optional<Refusal>{};
}

// The row as an update that writes `patch` leaves `stored`.
template <class R>
R afterUpdate(R stored, const R& patch) {
    for (const auto& field : RecordInfo<R>::fields)
        if (isSetIn(patch, field)) std::visit([&](auto member) { stored.*member = patch.*member; }, field.member);
    return stored;
}

// Another row that holds the same values in every field of `rules.unique` as `row` (by its id).
template <StoredRecord R>
outcome::Result<std::optional<Refusal>> sharedKeyRefusal(db::Pool& pool, const WriteRules<R>& rules, const R& row) {
    if (rules.unique.empty()) return std::optional<Refusal>{};
    std::vector<const Field<R>*> key;
    for (std::string_view name : rules.unique)
        if (const Field<R>* field = fieldNamed<R>(name)) key.push_back(field);
    if (key.empty()) return std::optional<Refusal>{};
    // The rows that share the first field, a number; a group's load is tens of rows.
    const auto candidates =
        findWhere<R>(pool, key.front()->column, db::Value(numberIn(row, *key.front()).value_or(0)));
    if (!candidates) return outcome::fail(candidates.reason());
    for (const R& other : *candidates) {
        if (other.ID == row.ID) continue;
        bool same = true;
        for (const Field<R>* field : key) same = same && keyTextIn(other, *field) == keyTextIn(row, *field);
        if (same)
            return std::optional(Refusal{400, std::string(rules.named) + ": " + std::string(rules.shared) + " (строка №" +
                                                  std::to_string(other.ID) + ")"});
    }
    return std::optional<Refusal>{};
}

}  // namespace detail

// Why a create of `record` is refused, if it is; a failure when the database does not answer.
template <StoredRecord R>
outcome::Result<std::optional<Refusal>> refusalOfCreate(db::Pool& pool, const WriteRules<R>& rules, const R& record) {
    if (auto refusal = detail::limitRefusal(rules, record, true)) return refusal;
    auto refusal = detail::referenceRefusal(pool, rules, record, true);
    if (!refusal || *refusal) return refusal;
    return detail::sharedKeyRefusal(pool, rules, record);
}

// Why an update that writes `patch` to the row of its ID is refused, if it is: no ID, no such
// row (404), or a rule broken by what it writes.
template <StoredRecord R>
outcome::Result<std::optional<Refusal>> refusalOfUpdate(db::Pool& pool, const WriteRules<R>& rules, const R& patch) {
    if (patch.ID == 0) return std::optional(Refusal{400, "ID: не указан ID " + std::string(rules.row)});
    const auto stored = first<R>(pool, "id", db::Value(patch.ID));
    if (!stored) return outcome::fail(stored.reason());
    if (!stored->found)
        return std::optional(Refusal{404, "ID: нет " + std::string(rules.row) + " с ID " + std::to_string(patch.ID)});
    if (auto refusal = detail::limitRefusal(rules, patch, false)) return refusal;
    auto refusal = detail::referenceRefusal(pool, rules, patch, false);
    if (!refusal || *refusal) return refusal;
    bool keyWritten = false;
    for (std::string_view name : rules.unique)
        if (const Field<R>* field = detail::fieldNamed<R>(name)) keyWritten = keyWritten || detail::isSetIn(patch, *field);
    if (!keyWritten) return std::optional<Refusal>{};
    return detail::sharedKeyRefusal(pool, rules, detail::afterUpdate(stored->record, patch));
}

// The refusal of a write the database turned down for a duplicate key (db::DuplicateKey), when
// the duplicate is on the fields no two rows may share. The checks above read before the write,
// so two writes of one key sent at once may both pass them; the table's unique key lets the first
// in, and the others are refused here as the check refuses them, naming the row that got in.
// None for any other failure (a duplicate id, say): the write's own failure is told then.
template <StoredRecord R>
std::optional<Refusal> refusalOfDuplicate(db::Pool& pool, const WriteRules<R>& rules,
                                          const outcome::Result<db::Written>& written, const R& record, bool isUpdate) {
    if (written || written.errorNumber() != db::DuplicateKey || rules.unique.empty()) return std::nullopt;
    R row = record;
    if (isUpdate) {
        const auto stored = first<R>(pool, "id", db::Value(record.ID));
        if (!stored || !stored->found) return std::nullopt;
        row = detail::afterUpdate(stored->record, record);
    }
    auto refusal = detail::sharedKeyRefusal(pool, rules, row);
    if (!refusal) return std::nullopt;
    return std::move(*refusal);
}

}  // namespace records
