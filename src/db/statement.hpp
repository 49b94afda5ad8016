#pragma once
// Running one prepared statement: binding the parameters, and reading every cell back as text.

#include <optional>
#include <span>

#include "db/failure.hpp"
#include "db/pool.hpp"

struct st_mysql;
struct st_mysql_stmt;

namespace db::detail {

// Binds the parameters and runs the statement; a result set, if any, is left to be read.
std::optional<Failure> bindAndRun(st_mysql* session, st_mysql_stmt* stmt,
                                  std::span<const Value> params);

// Reads the whole pending result set into out (columns and rows) and frees it on the server.
std::optional<Failure> fetchAll(st_mysql* session, st_mysql_stmt* stmt, Table& out);

// Discards a pending result set so that the connection can take the next statement.
void discardResult(st_mysql_stmt* stmt);

// The statement's error, or the session's when the statement has none: an error that arrives in
// place of a row (a killed query, a lost server) is recorded on the session only.
Failure statementFailure(st_mysql* session, st_mysql_stmt* stmt, Stage stage);

}  // namespace db::detail
