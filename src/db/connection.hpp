#pragma once
// One open MariaDB session and the statements prepared on it. Not thread-safe: the pool hands a
// connection to one caller at a time.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/failure.hpp"
#include "db/pool.hpp"

struct st_mysql;
struct st_mysql_stmt;

namespace db::detail {

class Connection {
public:
    // Opens a session, or answers why it could not.
    struct Opened;
    static Opened open(const Config& config);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::optional<Failure> query(std::string_view sql, std::span<const Value> params,
                                 Table& out);
    std::optional<Failure> execute(std::string_view sql, std::span<const Value> params,
                                   Written& out);
    std::optional<Failure> ping();
    // Without a round trip: a failure when the server has closed the session (it shut down or
    // restarted while the connection sat in the pool), so that nothing is sent into it.
    std::optional<Failure> checkOpen();

private:
    explicit Connection(st_mysql* handle) : handle_(handle) {}

    struct Prepared {
        st_mysql_stmt* stmt = nullptr;
        std::optional<Failure> failure;
    };
    Prepared prepare(std::string_view sql);
    // A statement that failed may be left mid-result; a fresh prepare next time is cheaper than
    // working out its state.
    void forget(std::string_view sql);

    st_mysql* handle_;
    std::map<std::string, st_mysql_stmt*, std::less<>> statements_;
};

struct Connection::Opened {
    std::unique_ptr<Connection> connection;
    Failure failure;  // meaningful when connection is null
};

}  // namespace db::detail
