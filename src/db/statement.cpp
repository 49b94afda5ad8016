/*
 * Runs a prepared statement through the MySQL C API and turns its rows into optional strings.
 * bindAndRun points the library at the caller's values and executes; fetchAll or discardResult
 * then deals with the result on the same statement. The library works through raw pointers held in
 * MYSQL_BIND, so buffers must stay in place for as long as it may use them. Failures are returned
 * as a Failure carrying the stage, with number 0 when the library gave none.
 */
#include "db/statement.hpp"

#include <mysql.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace db::detail {

namespace {

// Most cells are short; a longer one grows its column's buffer once and keeps it for later rows.
constexpr std::size_t initialCellSize = 256;

// The bytes a parameter's MYSQL_BIND points at; they must outlive mysql_stmt_execute.
struct ParamSlot {
    long long signedValue = 0;
    unsigned long long unsignedValue = 0;
    signed char flag = 0;
    unsigned long length = 0;
};

// Numbers and flags are copied into the slot, but a string is bound in place, so the caller's
// Value must also live until the statement has run. The bind must arrive zeroed, since fields not
// set here keep their value.
void bindParam(const Value& value, ParamSlot& slot, MYSQL_BIND& bind) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                bind.buffer_type = MYSQL_TYPE_NULL;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                slot.signedValue = v;
                bind.buffer_type = MYSQL_TYPE_LONGLONG;
                bind.buffer = &slot.signedValue;
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                slot.unsignedValue = v;
                bind.buffer_type = MYSQL_TYPE_LONGLONG;
                bind.buffer = &slot.unsignedValue;
                bind.is_unsigned = 1;
            } else if constexpr (std::is_same_v<T, bool>) {
                slot.flag = v ? 1 : 0;
                bind.buffer_type = MYSQL_TYPE_TINY;
                bind.buffer = &slot.flag;
            } else {
                static_assert(std::is_same_v<T, std::string>);
                slot.length = static_cast<unsigned long>(v.size());
                bind.buffer_type = MYSQL_TYPE_STRING;
                // The library only reads input buffers; the cast is for its C signature.
                bind.buffer = const_cast<char*>(v.data());
                bind.buffer_length = slot.length;
                bind.length = &slot.length;
            }
        },
        value);
}

// Receives one column, row after row. The library writes the value, its full length and the null
// flag here through the pointers set by bindCell.
struct Cell {
    std::vector<char> buffer = std::vector<char>(initialCellSize);
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
};

// Asking for MYSQL_TYPE_STRING makes the client library convert numbers and dates to text. Call it
// again after the buffer is resized, because both address and size are stored in the bind.
void bindCell(Cell& cell, MYSQL_BIND& bind) {
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = cell.buffer.data();
    bind.buffer_length = static_cast<unsigned long>(cell.buffer.size());
    bind.length = &cell.length;
    bind.is_null = &cell.isNull;
    bind.error = &cell.truncated;
}

}  // namespace

Failure statementFailure(MYSQL* session, MYSQL_STMT* stmt, Stage stage) {
    if (mysql_stmt_errno(stmt) != 0)
        return Failure{mysql_stmt_errno(stmt), mysql_stmt_error(stmt), stage};
    if (mysql_errno(session) != 0)
        return Failure{mysql_errno(session), mysql_error(session), stage};
    return Failure{0, "the statement failed without an error number", stage};
}

std::optional<Failure> bindAndRun(MYSQL* session, MYSQL_STMT* stmt,
                                  std::span<const Value> params) {
    // Checked first because mysql_stmt_bind_param takes no array length: it reads as many binds as
    // the statement has parameters.
    const unsigned long expected = mysql_stmt_param_count(stmt);
    if (expected != params.size()) {
        return Failure{0,
                       "the statement takes " + std::to_string(expected) + " parameters, " +
                           std::to_string(params.size()) + " given",
                       Stage::prepare};
    }
    // Sized once before binding, so the slot addresses stored in binds stay valid until the
    // execute below.
    std::vector<ParamSlot> slots(params.size());
    std::vector<MYSQL_BIND> binds(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) bindParam(params[i], slots[i], binds[i]);
    if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()))
        return statementFailure(session, stmt, Stage::prepare);
    if (mysql_stmt_execute(stmt)) return statementFailure(session, stmt, Stage::run);
    return std::nullopt;
}

std::optional<Failure> fetchAll(MYSQL* session, MYSQL_STMT* stmt, Table& out) {
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (meta == nullptr) {
        // A null result means either an error or simply no columns, as for an UPDATE; the error
        // number tells them apart.
        if (mysql_stmt_errno(stmt) != 0) return statementFailure(session, stmt, Stage::run);
        return std::nullopt;  // a statement without a result set
    }
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    out.columns.clear();
    for (unsigned i = 0; i < count; ++i)
        out.columns.emplace_back(fields[i].name, fields[i].name_length);
    // The field array belongs to meta, so the names are taken before this call.
    mysql_free_result(meta);

    std::vector<Cell> cells(count);
    std::vector<MYSQL_BIND> binds(count);
    for (unsigned i = 0; i < count; ++i) bindCell(cells[i], binds[i]);
    if (mysql_stmt_bind_result(stmt, binds.data()))
        return statementFailure(session, stmt, Stage::run);

    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        // MYSQL_DATA_TRUNCATED is let through: the row is there, and the length check below finds
        // the cells that did not fit.
        if (rc == 1) return statementFailure(session, stmt, Stage::run);
        bool grown = false;
        auto& row = out.rows.emplace_back();
        row.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Cell& cell = cells[i];
            if (cell.isNull) {
                row.emplace_back(std::nullopt);
                continue;
            }
            // The length is that of the whole value, even when cut. A 1000-byte value meets a
            // 256-byte buffer, which grows to 1000, and the column is fetched again from offset 0;
            // a later 300-byte value then fits at once.
            if (cell.length > cell.buffer.size()) {
                cell.buffer.resize(cell.length);
                bindCell(cell, binds[i]);
                if (mysql_stmt_fetch_column(stmt, &binds[i], i, 0))
                    return statementFailure(session, stmt, Stage::run);
                grown = true;
            }
            // The explicit length matters: the buffer may still hold the tail of a longer value
            // from an earlier row.
            row.emplace_back(std::string(cell.buffer.data(), cell.length));
        }
        // The statement still holds the old buffer addresses.
        if (grown && mysql_stmt_bind_result(stmt, binds.data()))
            return statementFailure(session, stmt, Stage::run);
    }
    mysql_stmt_free_result(stmt);
    return std::nullopt;
}

void discardResult(MYSQL_STMT* stmt) {
    if (mysql_stmt_field_count(stmt) == 0) return;
    // Brings the remaining rows over to the client, which takes them off the connection, before
    // they are freed.
    mysql_stmt_store_result(stmt);
    mysql_stmt_free_result(stmt);
}

}  // namespace db::detail
