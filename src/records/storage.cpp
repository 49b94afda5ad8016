/*
 * Builds the text of the SQL statements that the record templates run, and turns text cells back
 * into numbers and flags. The builders only concatenate strings: identifiers pass through one
 * quoting helper, and each value becomes a `?` that the caller must bind in the order the marks
 * appear. The builders check no column names, so a caller has to validate them first.
 */
#include "records/storage.hpp"

#include <charconv>

namespace records::detail {

namespace {

std::string quoted(std::string_view identifier) {
    std::string text = "`";
    for (char c : identifier) {
        if (c == '`') text += '`';  // a backtick inside a quoted name is doubled
        text += c;
    }
    text += '`';
    return text;
}

}  // namespace

std::string selectSql(std::string_view table, std::string_view whereColumn, bool lowestIdOnly) {
    std::string sql = "SELECT * FROM " + quoted(table);
    if (!whereColumn.empty()) sql += " WHERE " + quoted(whereColumn) + " = ?";
    if (lowestIdOnly) sql += " ORDER BY " + quoted(idColumn) + " LIMIT 1";
    return sql;
}

// Parameters are bound row by row, in column order: two columns and three rows give `(?, ?),(?,
// ?),(?, ?)` and take six values. A `rows` of 0 still yields one group.
std::string insertSql(std::string_view table, std::span<const std::string_view> columns, std::size_t rows) {
    std::string names;
    std::string marks;
    for (std::string_view column : columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += quoted(column);
        marks += '?';
    }
    std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES (" + marks + ")";
    for (std::size_t row = 1; row < rows; ++row) sql += ",(" + marks + ")";
    return sql;
}

std::string copyWhereSql(std::string_view table, std::span<const std::string_view> columns, std::string_view column) {
    std::string names;
    std::string values;
    for (std::string_view each : columns) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += quoted(each);
        // The replaced column selects a bound value instead of itself. That mark stands before the
        // one in WHERE, so the new value is bound first and the value to match second.
        values += each == column ? std::string("?") : quoted(each);
    }
    return "INSERT INTO " + quoted(table) + " (" + names + ") SELECT " + values + " FROM " + quoted(table) +
           " WHERE " + quoted(column) + " = ? ORDER BY " + quoted(idColumn);
}

// `columns` must not be empty, or SET has nothing to assign. The id is bound last, after the
// assigned values.
std::string updateSql(std::string_view table, std::span<const std::string_view> columns) {
    std::string assignments;
    for (std::string_view column : columns) {
        if (!assignments.empty()) assignments += ", ";
        assignments += quoted(column) + " = ?";
    }
    return "UPDATE " + quoted(table) + " SET " + assignments + " WHERE " + quoted(idColumn) +
           " = ?";
}

std::string countSql(std::string_view table) { return "SELECT COUNT(*) FROM " + quoted(table); }

std::string deleteByIdSql(std::string_view table) {
    return "DELETE FROM " + quoted(table) + " WHERE " + quoted(idColumn) + " = ?";
}

std::string countUpToSql(std::string_view table) {
    // The inner LIMIT ends the scan early: with a limit of 100, a table of 5000 rows gives 100 and
    // one of 30 gives 30.
    return "SELECT COUNT(*) FROM (SELECT 1 FROM " + quoted(table) + " LIMIT ?) AS `counted`";
}

std::string selectByIdCountingSql(std::string_view table) {
    // The outer join from a one-row table keeps the count when no row has the id; the count's
    // subquery does not depend on the row, so it runs once.
    const std::string name = quoted(table);
    // The limit is bound before the id. The count must stay the first column, where
    // findByIdCounting reads it. The id test belongs in ON, since in WHERE it would drop the row
    // that carries the count.
    return "SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM " + name + " LIMIT ?) AS `counted`) AS " +
           quoted(countedColumn) + ", " + name + ".* FROM (SELECT 1) AS `one` LEFT JOIN " + name +
           " ON " + name + "." + quoted(idColumn) + " = ?";
}

std::string selectMatchingSql(std::string_view table, std::span<const std::string_view> columns,
                              std::span<const std::string_view> whereColumns, bool forUpdate) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + quoted(columns[i]);
    sql += " FROM " + quoted(table);
    for (std::size_t i = 0; i < whereColumns.size(); ++i)
        sql += (i ? " AND " : " WHERE ") + quoted(whereColumns[i]) + " = ?";
    if (forUpdate) sql += " FOR UPDATE";
    return sql;
}

std::uint64_t parseUnsigned(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Overflow sets `error`, while "12abc" parses but stops early; both give 0.
    if (error != std::errc() || stop != end) return 0;
    return value;
}

bool parseFlag(std::string_view text) {
    // Parsed as a double, so "-1" and "0.5" are true, and "0.0" is false.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value != 0;
}

}  // namespace records::detail
