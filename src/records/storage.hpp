#pragma once
// Reading and writing stored records, generically over their field tables: through the pool
// (each statement on its own) or inside a transaction, on its session (db::Session), with the same
// statements.
//
// Every identifier in the SQL comes from a record's compile-time field table and is quoted with
// backticks (`group` is a reserved word); every value travels as a bound parameter. The SQL text
// of each record and operation is built once and then reused, which also lets each connection
// keep one prepared statement for it.
//
// Nothing here throws: a failure comes back as an outcome::Result whose reason is the pool's error
// text, or this layer's own for a column the record does not have or a count that is no number.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/record.hpp"

namespace records {

// Where the statements run: db::Pool or a transaction's db::Session.
template <class D>
concept Statements = requires(D& on, std::string_view sql, std::span<const db::Value> params) {
    { on.query(sql, params) } -> std::same_as<outcome::Result<db::Table>>;
    { on.execute(sql, params) } -> std::same_as<outcome::Result<db::Written>>;
};

// A record that has a table and an ID primary key in the column `id`.
template <class R>
concept StoredRecord = Record<R> && (!RecordInfo<R>::table.empty()) && requires(R r) {
    { r.ID } -> std::same_as<std::uint64_t&>;
};

// A lookup that may match no row. Found<R>{} (the zero record, not found) is what callers that
// keep their reply's shape fall back to when the lookup fails.
template <Record R>
struct Found {
    R record{};  // all zero when not found
    bool found = false;
};

template <Record R>
struct Counted {
    R record{};                 // all zero when not found
    std::uint64_t counted = 0;  // min(rows, the count's limit)
};

namespace detail {

inline constexpr std::string_view idColumn = "id";

std::string selectSql(std::string_view table, std::string_view whereColumn, bool lowestIdOnly);
// INSERT of `rows` rows of the columns (one by default).
std::string insertSql(std::string_view table, std::span<const std::string_view> columns, std::size_t rows = 1);
std::string updateSql(std::string_view table, std::span<const std::string_view> columns);
std::string countSql(std::string_view table);
std::string deleteByIdSql(std::string_view table);
std::string countUpToSql(std::string_view table);
// INSERT INTO table (columns) SELECT columns, `column` bound, FROM table WHERE `column` = ? ORDER BY id.
std::string copyWhereSql(std::string_view table, std::span<const std::string_view> columns, std::string_view column);
std::string selectByIdCountingSql(std::string_view table);
std::string selectMatchingSql(std::string_view table, std::span<const std::string_view> columns,
                              std::span<const std::string_view> whereColumns, bool forUpdate);

// The name of the count column of selectByIdCountingSql: no record has a column by that name.
inline constexpr std::string_view countedColumn = "rows counted";

// A negative or malformed stored number reads as 0, like NULL: the records hold only ids and
// counts, where 0 already stands for "none", and a reply must not fail over one bad cell.
std::uint64_t parseUnsigned(std::string_view text);
// True when the text is a number other than zero.
bool parseFlag(std::string_view text);

template <class R>
constexpr bool isDataField(const Field<R>& field) {
    return !field.column.empty() && field.column != idColumn;
}

template <class R>
constexpr std::size_t dataFieldCount() {
    std::size_t count = 0;
    for (const auto& field : RecordInfo<R>::fields) count += isDataField(field) ? 1 : 0;
    return count;
}

// The stored fields other than id, in table order: the columns that INSERT and UPDATE write.
template <class R>
constexpr auto dataFields() {
    std::array<std::size_t, dataFieldCount<R>()> indexes{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < RecordInfo<R>::fields.size(); ++i)
        if (isDataField(RecordInfo<R>::fields[i])) indexes[next++] = i;
    return indexes;
}

// Every stored field's column, in table order.
template <class R>
std::vector<std::string_view> storedColumns() {
    std::vector<std::string_view> columns;
    for (const auto& field : RecordInfo<R>::fields)
        if (!field.column.empty()) columns.push_back(field.column);
    return columns;
}

template <class R>
std::vector<std::string_view> columnsOf(std::span<const std::size_t> fieldIndexes) {
    std::vector<std::string_view> columns;
    for (std::size_t index : fieldIndexes) columns.push_back(RecordInfo<R>::fields[index].column);
    return columns;
}

template <class T>
db::Value toValue(const T& value) {
    return db::Value(std::in_place_type<T>, value);
}
template <class T>
db::Value toValue(const std::optional<T>& value) {
    return value ? toValue(*value) : db::Value();
}

template <class R>
db::Value valueOf(const R& record, const Field<R>& field) {
    return std::visit([&](auto member) { return toValue(record.*member); }, field.member);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether a partial update writes the field: a nullable field when it holds a value, 0 included
// (a stored 0 is the office's choice); any other field when it is not zero, empty or false.
template <class R>
bool isSetIn(const R& record, const Field<R>& field) {
    return std::visit(
        [&](auto member) {
            const auto& value = record.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (IsOptional<T>::value) return value.has_value();
            else return value != T{};
        },
        field.member);
}

// Whether a field of R is a member of type M. A field's variant names every member type of every
// record; the others never occur for R and are left uncompiled (GCC's bounds check looks into them
// and sees, say, a string written into a record of two numbers).
template <class R, class M>
constexpr bool hasMemberOfType() {
    for (const auto& field : RecordInfo<R>::fields)
        if (std::holds_alternative<M>(field.member)) return true;
    return false;
}

template <class R>
void assign(R& record, const Field<R>& field, const std::string& text) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (!hasMemberOfType<R, decltype(member)>()) return;
            else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::optional<std::uint64_t>>)
                record.*member = parseUnsigned(text);
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>)
                record.*member = parseFlag(text);
            else record.*member = text;
        },
        field.member);
}

inline constexpr std::size_t noField = static_cast<std::size_t>(-1);

// Index into RecordInfo<R>::fields of the stored field with this column, or noField.
template <class R>
std::size_t fieldWithColumn(std::string_view column) {
    for (std::size_t i = 0; i < RecordInfo<R>::fields.size(); ++i) {
        const auto& field = RecordInfo<R>::fields[i];
        if (!field.column.empty() && field.column == column) return i;
    }
    return noField;
}

// One SELECT per stored field, used as the WHERE column; empty for unstored fields.
template <class R>
const std::string& selectWhereSql(std::size_t fieldIndex, bool lowestIdOnly) {
    static const auto build = [](bool lowest) {
        std::vector<std::string> sqls;
        for (const auto& field : RecordInfo<R>::fields)
            sqls.push_back(field.column.empty()
                               ? std::string()
                               : selectSql(RecordInfo<R>::table, field.column, lowest));
        return sqls;
    };
    static const std::vector<std::string> all = build(false);
    static const std::vector<std::string> lowest = build(true);
    return (lowestIdOnly ? lowest : all)[fieldIndex];
}

template <class R>
std::string unknownColumn(std::string_view column) {
    return "table `" + std::string(RecordInfo<R>::table) + "` has no column `" +
           std::string(column) + "`";
}

template <class R>
std::string noCount() {
    return "COUNT(*) of `" + std::string(RecordInfo<R>::table) + "` gave no number";
}

// The one number of a COUNT(*) query.
template <class R>
outcome::Result<std::uint64_t> countIn(const outcome::Result<db::Table>& result) {
    if (!result) return outcome::fail(result.reason());
    if (result->rows.size() != 1 || result->rows[0].size() != 1 || !result->rows[0][0])
        return outcome::fail(noCount<R>());
    return parseUnsigned(*result->rows[0][0]);
}

}  // namespace detail

// A cell of a query's own columns as a number: NULL reads as 0, as a malformed number does.
inline std::uint64_t numberOf(const std::optional<std::string>& cell) {
    return cell ? detail::parseUnsigned(*cell) : 0;
}

// For each result column, the index of the field it fills (exact, case-sensitive name match), or
// detail::noField when the record has no such column. Built once per result, used for each row.
template <Record R>
std::vector<std::size_t> fieldsOfColumns(const std::vector<std::string>& columns) {
    std::vector<std::size_t> fields;
    fields.reserve(columns.size());
    for (const auto& column : columns) fields.push_back(detail::fieldWithColumn<R>(column));
    return fields;
}

// NULL cells and fields without a column in the result stay zero.
template <Record R>
R readRow(std::span<const std::size_t> fieldOfColumn,
          const std::vector<std::optional<std::string>>& row) {
    R record{};
    const std::size_t cells = std::min(fieldOfColumn.size(), row.size());
    for (std::size_t i = 0; i < cells; ++i) {
        if (fieldOfColumn[i] == detail::noField || !row[i]) continue;
        detail::assign(record, RecordInfo<R>::fields[fieldOfColumn[i]], *row[i]);
    }
    return record;
}

template <Record R>
std::vector<R> readRows(const db::Table& result) {
    const std::vector<std::size_t> fieldOfColumn = fieldsOfColumns<R>(result.columns);
    std::vector<R> records;
    records.reserve(result.rows.size());
    for (const auto& row : result.rows) records.push_back(readRow<R>(fieldOfColumn, row));
    return records;
}

// In the database's own order: callers that need an order sort.
template <StoredRecord R>
outcome::Result<std::vector<R>> findAll(Statements auto& on) {
    static const std::string sql = detail::selectSql(RecordInfo<R>::table, {}, false);
    const auto result = on.query(sql);
    if (!result) return outcome::fail(result.reason());
    return readRows<R>(*result);
}

// column must be one of R's stored columns; any other is refused without asking the database.
template <StoredRecord R>
outcome::Result<std::vector<R>> findWhere(Statements auto& on, std::string_view column, db::Value value) {
    const std::size_t field = detail::fieldWithColumn<R>(column);
    if (field == detail::noField) return outcome::fail(detail::unknownColumn<R>(column));
    const auto result =
        on.query(detail::selectWhereSql<R>(field, false), std::span<const db::Value>(&value, 1));
    if (!result) return outcome::fail(result.reason());
    return readRows<R>(*result);
}

// The matching record with the lowest id.
template <StoredRecord R>
outcome::Result<Found<R>> first(Statements auto& on, std::string_view column, db::Value value) {
    const std::size_t field = detail::fieldWithColumn<R>(column);
    if (field == detail::noField) return outcome::fail(detail::unknownColumn<R>(column));
    const auto result =
        on.query(detail::selectWhereSql<R>(field, true), std::span<const db::Value>(&value, 1));
    if (!result) return outcome::fail(result.reason());
    if (result->rows.empty()) return Found<R>{};
    return Found<R>{readRow<R>(fieldsOfColumns<R>(result->columns), result->rows.front()), true};
}

// A column and the value it must hold.
struct Match {
    std::string_view column;
    db::Value value;
};

// Whether the rows read stay locked for the rest of the transaction (FOR UPDATE): another
// transaction that would lock or write them waits until this one ends.
enum class Lock { None, ForUpdate };

// The rows whose columns all hold their values (no match: every row), in the database's own
// order. The record's own columns are read, named, so a table that holds more sends no more. Every
// column must be one of R's stored columns; any other is refused without asking the database.
template <StoredRecord R>
outcome::Result<std::vector<R>> findMatching(Statements auto& on, std::initializer_list<Match> matches,
                                             Lock lock = Lock::None) {
    static const std::vector<std::string_view> columns = detail::storedColumns<R>();
    std::vector<std::string_view> where;
    std::vector<db::Value> params;
    for (const Match& match : matches) {
        if (detail::fieldWithColumn<R>(match.column) == detail::noField)
            return outcome::fail(detail::unknownColumn<R>(match.column));
        where.push_back(match.column);
        params.push_back(match.value);
    }
    const auto result = on.query(
        detail::selectMatchingSql(RecordInfo<R>::table, columns, where, lock == Lock::ForUpdate), params);
    if (!result) return outcome::fail(result.reason());
    return readRows<R>(*result);
}

// With ID 0 the database picks the id (insertId); otherwise the given id is stored.
template <StoredRecord R>
outcome::Result<db::Written> insert(Statements auto& on, const R& record) {
    static constexpr auto data = detail::dataFields<R>();
    static const std::string withoutId = [] {
        const auto columns = detail::columnsOf<R>(data);
        return detail::insertSql(RecordInfo<R>::table, columns);
    }();
    static const std::string withId = [] {
        auto columns = detail::columnsOf<R>(data);
        columns.push_back(detail::idColumn);
        return detail::insertSql(RecordInfo<R>::table, columns);
    }();

    std::vector<db::Value> params;
    params.reserve(data.size() + 1);
    for (std::size_t index : data)
        params.push_back(detail::valueOf(record, RecordInfo<R>::fields[index]));
    if (record.ID != 0) params.emplace_back(record.ID);
    return on.execute(record.ID != 0 ? withId : withoutId, params);
}

// Copies the rows whose `column` holds `from` as new rows (new ids) with `to` in that column and
// every other stored field as it was, in one statement and in id order, so that the copies' ids
// keep the originals' order. The column must be one of the record's own.
template <StoredRecord R>
outcome::Result<db::Written> copyWhere(Statements auto& on, std::string_view column, const db::Value& from,
                                       const db::Value& to) {
    static constexpr auto data = detail::dataFields<R>();
    const auto columns = detail::columnsOf<R>(data);
    if (std::find(columns.begin(), columns.end(), column) == columns.end())
        return outcome::fail(detail::unknownColumn<R>(column));
    const std::vector<db::Value> params{to, from};
    return on.execute(detail::copyWhereSql(RecordInfo<R>::table, columns, column), params);
}

// Many new records in few statements (the database picks their ids; an ID they carry is not
// written). They go in batches of a few fixed sizes, 256 rows at most and halving down to one, so
// that a connection prepares a handful of texts whatever the number of rows (each text stays
// prepared on it). Inside a transaction, a failure leaves the rows of earlier batches to its
// rollback.
template <StoredRecord R>
outcome::Done insertMany(Statements auto& on, std::span<const R> rows) {
    static constexpr auto data = detail::dataFields<R>();
    static constexpr std::size_t LargestBatch = 256;
    // The text for 2^k rows, k = 0 … 8.
    static const std::array<std::string, 9> texts = [] {
        std::array<std::string, 9> built;
        const auto columns = detail::columnsOf<R>(data);
        for (std::size_t k = 0; k < built.size(); ++k)
            built[k] = detail::insertSql(RecordInfo<R>::table, columns, std::size_t{1} << k);
        return built;
    }();

    std::size_t at = 0;
    std::vector<db::Value> params;
    while (at < rows.size()) {
        std::size_t batch = LargestBatch;
        std::size_t k = 8;
        while (batch > rows.size() - at) {
            batch /= 2;
            --k;
        }
        params.clear();
        params.reserve(batch * data.size());
        for (std::size_t i = at; i < at + batch; ++i)
            for (std::size_t index : data) params.push_back(detail::valueOf(rows[i], RecordInfo<R>::fields[index]));
        const auto written = on.execute(texts[k], params);
        if (!written) return outcome::fail(written.reason());
        at += batch;
    }
    return {};
}

// Writes only the fields that are set (non-zero number, non-empty text, true, a nullable field that
// holds a value), so that a partial record edits just what it carries; a nullable field whose
// place in `emptied` (by field index) is true is written NULL. Nothing to write, or ID 0, is a
// success that changes nothing.
template <StoredRecord R>
outcome::Result<db::Written> updateNonZero(Statements auto& on, const R& record, std::span<const bool> emptied = {}) {
    static constexpr auto data = detail::dataFields<R>();
    if (record.ID == 0) return db::Written{};
    // The statement names the written columns only; its text is built per call, since the sets
    // of columns a record may carry are too many to build up front.
    std::vector<std::string_view> columns;
    std::vector<db::Value> params;
    for (std::size_t index : data) {
        const auto& field = RecordInfo<R>::fields[index];
        const bool empty = index < emptied.size() && emptied[index];
        if (!empty && !detail::isSetIn(record, field)) continue;
        columns.push_back(field.column);
        params.push_back(empty ? db::Value() : detail::valueOf(record, field));
    }
    if (columns.empty()) return db::Written{};
    params.emplace_back(record.ID);
    return on.execute(detail::updateSql(RecordInfo<R>::table, columns), params);
}

// Writes every stored field, zeros included. ID 0 names no row: a success that changes nothing.
template <StoredRecord R>
outcome::Result<db::Written> updateAll(Statements auto& on, const R& record) {
    static constexpr auto data = detail::dataFields<R>();
    static_assert(!data.empty(), "a record without data columns has nothing to update");
    static const std::string sql =
        detail::updateSql(RecordInfo<R>::table, detail::columnsOf<R>(data));

    if (record.ID == 0) return db::Written{};
    std::vector<db::Value> params;
    params.reserve(data.size() + 1);
    for (std::size_t index : data)
        params.push_back(detail::valueOf(record, RecordInfo<R>::fields[index]));
    params.emplace_back(record.ID);
    return on.execute(sql, params);
}

// Deletes the row with the id; affectedRows says whether there was one.
template <StoredRecord R>
outcome::Result<db::Written> removeById(Statements auto& on, std::uint64_t id) {
    static const std::string sql = detail::deleteByIdSql(RecordInfo<R>::table);
    const std::array<db::Value, 1> params{db::Value(id)};
    return on.execute(sql, params);
}

template <StoredRecord R>
outcome::Result<std::uint64_t> count(Statements auto& on) {
    static const std::string sql = detail::countSql(RecordInfo<R>::table);
    return detail::countIn<R>(on.query(sql));
}

// The row count, but counting stops at `limit`: min(rows, limit). Whether a table holds at least
// n rows costs a scan of n rows, where a full count scans the whole table.
template <StoredRecord R>
outcome::Result<std::uint64_t> countUpTo(Statements auto& on, std::uint64_t limit) {
    static const std::string sql = detail::countUpToSql(RecordInfo<R>::table);
    const db::Value bound(limit);
    return detail::countIn<R>(on.query(sql, std::span<const db::Value>(&bound, 1)));
}

// The row with this id and countUpTo(limit), in one statement: an id read that depends on the
// table's size then costs one round trip instead of two.
template <StoredRecord R>
outcome::Result<Counted<R>> findByIdCounting(Statements auto& on, std::int64_t id, std::uint64_t limit) {
    static const std::string sql = detail::selectByIdCountingSql(RecordInfo<R>::table);
    const std::array<db::Value, 2> params{db::Value(limit), db::Value(id)};
    const auto result = on.query(sql, params);
    if (!result) return outcome::fail(result.reason());
    // The outer join gives exactly one row, found or not.
    if (result->rows.size() != 1 || result->columns.empty() || !result->rows[0][0])
        return outcome::fail(detail::noCount<R>());
    return Counted<R>{readRow<R>(fieldsOfColumns<R>(result->columns), result->rows[0]),
                      detail::parseUnsigned(*result->rows[0][0])};
}

}  // namespace records
