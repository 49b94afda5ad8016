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
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "outcome/result.hpp"

namespace db {

struct Config {
    std::string host = "127.0.0.1";
    unsigned port = 3306;
    std::string user;
    std::string password;
    std::string database = "Schedule";
    std::size_t maxConnections = 16;
    // How long the pool waits for the database to accept a connection, to take a request or to
    // send the next part of an answer, in seconds. A database that stalls (up but not answering)
    // then costs a failed statement after this long instead of holding the request; the session
    // is closed, since what it was in the middle of is unknown. The longest statement the
    // system sends (a publish of a whole college) must fit well within it.
    static constexpr unsigned DefaultTimeoutSeconds = 5;
    unsigned timeoutSeconds = DefaultTimeoutSeconds;
};

// The server's error number for a row that would break a unique key (ER_DUP_ENTRY).
inline constexpr unsigned DuplicateKey = 1062;

// A bound parameter. monostate binds SQL NULL.
using Value = std::variant<std::monostate, std::int64_t, std::uint64_t, bool, std::string>;

// What a SELECT answers: column names as the server reports them, each cell as text (numbers in
// decimal, booleans as 0 and 1), nullopt for SQL NULL.
struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

// What an INSERT or UPDATE answers.
struct Written {
    std::uint64_t affectedRows = 0;
    std::uint64_t insertId = 0;
};

// The statements of one transaction, on the one connection the pool lends for it. The first
// failed statement decides the transaction: it is rolled back, and the later statements are not
// sent (they answer that failure again).
class Session {
public:
    outcome::Result<Table> query(std::string_view sql, std::span<const Value> params = {});
    outcome::Result<Written> execute(std::string_view sql, std::span<const Value> params = {});

    struct State;  // the pool's own

private:
    friend class Pool;
    explicit Session(State& state) : state_(state) {}
    State& state_;
};

// A transaction that lost to another over their locks (a deadlock, 1213, or a lock wait time-out,
// 1205): the database is up, and the same work may well succeed when asked again.
constexpr bool lockConflict(unsigned errorNumber) { return errorNumber == 1213 || errorNumber == 1205; }

class Pool {
public:
    explicit Pool(Config config);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Opens (or checks) one connection now: done when the database answered, else the reason.
    // Used at start-up to tell the operator early, and by the health route; the pool works
    // either way. A probe has connections of its own with a short time-out (ProbeTimeoutSeconds),
    // so that it tells a stalled database within about twice that, whatever the statements' bound.
    outcome::Done probe();
    static constexpr unsigned ProbeTimeoutSeconds = 1;

    // A failure's reason is the server's or client library's text ("Error 1146: Table ...
    // doesn't exist"), never empty and never holding the password; its errorNumber() is that
    // error's number (0 for a fault of the pool's own), e.g. DuplicateKey. A statement that finds every session lent
    // out waits for one at most about the time-out (a probe a fifth of a second), then fails.
    outcome::Result<Table> query(std::string_view sql, std::span<const Value> params = {});
    outcome::Result<Written> execute(std::string_view sql, std::span<const Value> params = {});

    // Runs `work` between START TRANSACTION and COMMIT on one connection, so that its statements
    // take effect together or not at all: a failed statement, or a failure `work` answers, rolls
    // all of them back and is the answer. When the connection is lost before COMMIT was sent,
    // nothing took effect and `work` runs once more on a fresh connection, so it must start from
    // nothing each time it is called. A transaction the server picks as the victim of a deadlock
    // (error 1213) is rolled back whole there, and `work` runs once more on the same connection;
    // a second deadlock is the answer (lockConflict tells it, and a lock wait time-out, apart from
    // an outage). A COMMIT whose answer is lost is reported as a failure,
    // though it may have taken effect.
    outcome::Done transaction(const std::function<outcome::Done(Session&)>& work);

    const Config& config() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Impl> probes_;
};

}  // namespace db
