#include "db/connection.hpp"

#include <errmsg.h>
#include <mysql.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "db/statement.hpp"

namespace db::detail {

namespace {

// The server caps prepared statements across all sessions (max_prepared_stmt_count); a caller
// that builds SQL texts on the fly must not be able to exhaust it through the cache.
constexpr std::size_t maxCachedStatements = 256;

Failure handleFailure(MYSQL* handle, Stage stage) {
    return Failure{mysql_errno(handle), mysql_error(handle), stage};
}

}  // namespace

bool connectionLost(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST ||
           code == CR_SERVER_LOST_EXTENDED;
}

bool requestUnsent(unsigned code) { return code == CR_SERVER_GONE_ERROR; }

Connection::Opened Connection::open(const Config& config) {
    // mysql_init would initialise the library itself, but not safely from several threads.
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { mysql_library_init(0, nullptr, nullptr); });

    MYSQL* handle = mysql_init(nullptr);
    if (handle == nullptr)
        return {nullptr, Failure{CR_OUT_OF_MEMORY, "out of memory", Stage::connect}};

    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    // The client library waits this long for each part of the handshake and of every answer, and
    // for the request to be taken; 0 would mean for ever.
    const unsigned timeout = std::max(config.timeoutSeconds, 1u);
    // A silent reconnect would lose the prepared statements and the session settings unnoticed;
    // the pool replaces lost connections itself.
    const my_bool reconnect = 0;
    mysql_options(handle, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    mysql_options(handle, MYSQL_OPT_RECONNECT, &reconnect);

    const char* database = config.database.empty() ? nullptr : config.database.c_str();
    if (mysql_real_connect(handle, config.host.c_str(), config.user.c_str(),
                           config.password.c_str(), database, config.port, nullptr, 0) == nullptr ||
        mysql_autocommit(handle, 1) != 0) {
        Failure failure = handleFailure(handle, Stage::connect);
        mysql_close(handle);
        return {nullptr, std::move(failure)};
    }
    return {std::unique_ptr<Connection>(new Connection(handle)), {}};
}

Connection::~Connection() {
    for (auto& entry : statements_) mysql_stmt_close(entry.second);
    mysql_close(handle_);
}

Connection::Prepared Connection::prepare(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return {found->second, {}};

    MYSQL_STMT* stmt = mysql_stmt_init(handle_);
    if (stmt == nullptr) return {nullptr, handleFailure(handle_, Stage::prepare)};
    if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
        Failure failure = statementFailure(handle_, stmt, Stage::prepare);
        mysql_stmt_close(stmt);
        return {nullptr, std::move(failure)};
    }
    if (statements_.size() >= maxCachedStatements) {
        for (auto& entry : statements_) mysql_stmt_close(entry.second);
        statements_.clear();
    }
    statements_.emplace(std::string(sql), stmt);
    return {stmt, {}};
}

void Connection::forget(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        mysql_stmt_close(found->second);
        statements_.erase(found);
    }
}

std::optional<Failure> Connection::query(std::string_view sql, std::span<const Value> params,
                                         Table& out) {
    Prepared prepared = prepare(sql);
    if (prepared.failure) return prepared.failure;
    std::optional<Failure> failure = bindAndRun(handle_, prepared.stmt, params);
    if (!failure) failure = fetchAll(handle_, prepared.stmt, out);
    if (failure) forget(sql);
    return failure;
}

std::optional<Failure> Connection::execute(std::string_view sql, std::span<const Value> params,
                                           Written& out) {
    Prepared prepared = prepare(sql);
    if (prepared.failure) return prepared.failure;
    if (std::optional<Failure> failure = bindAndRun(handle_, prepared.stmt, params)) {
        forget(sql);
        return failure;
    }
    if (mysql_stmt_field_count(prepared.stmt) == 0) {
        out.affectedRows = mysql_stmt_affected_rows(prepared.stmt);
        out.insertId = mysql_stmt_insert_id(prepared.stmt);
    } else {
        discardResult(prepared.stmt);
    }
    return std::nullopt;
}

std::optional<Failure> Connection::ping() {
    // A ping changes nothing, so a failed one may be retried like a failed prepare.
    if (mysql_ping(handle_) != 0) return handleFailure(handle_, Stage::prepare);
    return std::nullopt;
}

std::optional<Failure> Connection::checkOpen() {
    const my_socket fd = mysql_get_socket(handle_);
    if (fd < 0) return Failure{CR_SERVER_GONE_ERROR, "connection to the server closed", Stage::prepare};
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Between statements the server has nothing to say; anything it did send (the end of the
    // stream, a farewell error packet) means the session is over.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return std::nullopt;
    return Failure{CR_SERVER_GONE_ERROR, "the server closed the connection", Stage::prepare};
}

}  // namespace db::detail
