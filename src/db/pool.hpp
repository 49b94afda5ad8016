#pragma once
// A thread-safe pool of MariaDB connections. Every statement is a server-side prepared statement
// with bound parameters, prepared once per connection and cached there by its SQL text. Each
// statement commits by itself (autocommit).
//
// Connections are opened lazily: a database that is down costs failed operations while it is down,
// never a restart. A connection that reports a lost server is closed and replaced on the next use.
// The password is never printed, logged or put into an error text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

struct Config {
    std::string host = "127.0.0.1";
    unsigned port = 3306;
    std::string user;
    std::string password;
    std::string database = "Schedule";
    std::size_t maxConnections = 16;
};

// A bound parameter. monostate binds SQL NULL.
using Value = std::variant<std::monostate, std::int64_t, std::uint64_t, bool, std::string>;

// Result of a SELECT: column names as the server reports them, each cell as text (numbers in
// decimal, booleans as 0 and 1), nullopt for SQL NULL.
struct QueryResult {
    std::string error;  // empty on success
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    bool ok() const { return error.empty(); }
};

// Result of an INSERT or UPDATE.
struct ExecResult {
    std::string error;  // empty on success
    std::uint64_t affectedRows = 0;
    std::uint64_t insertId = 0;
    bool ok() const { return error.empty(); }
};

class Pool {
public:
    explicit Pool(Config config);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Opens (or checks) one connection now and answers the error text, or nullopt when the
    // database answered. Used at start-up to tell the operator early; the pool works either way.
    std::optional<std::string> probe();

    QueryResult query(std::string_view sql, std::span<const Value> params = {});
    ExecResult execute(std::string_view sql, std::span<const Value> params = {});

    const Config& config() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace db
