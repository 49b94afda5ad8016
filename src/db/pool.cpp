#include "db/pool.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "db/connection.hpp"

namespace db {

namespace {
constexpr auto IdleCheckAfter = std::chrono::seconds(5);
// An error number the pool takes for a lost server (CR_SERVER_LOST), so that it closes the session.
constexpr unsigned SessionLost = 2013;
// A transaction chosen as a deadlock's victim (ER_LOCK_DEADLOCK): the server has rolled it back
// whole, so it may run again, and by then the other one holds its locks. A lock wait time-out
// (1205) is not run again: a lock held for the whole wait would most likely be held for a second.
constexpr unsigned DeadlockVictim = 1213;

std::string describe(const detail::Failure& failure, const std::string& password) {
    std::string text = failure.code == 0 ? failure.message
                                         : "Error " + std::to_string(failure.code) + ": " + failure.message;
    // The client library does not echo passwords, but nothing that leaves the pool may carry
    // one, whatever a future library version or server puts into its messages.
    if (!password.empty()) {
        for (auto at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
            text.replace(at, password.size(), "***");
    }
    return text;
}
}  // namespace

using detail::Connection;
using detail::Failure;
using detail::Stage;

struct Pool::Impl {
    Config config;
    std::mutex mutex;
    std::condition_variable changed;  // a connection came back or a slot became free
    struct Idle {
        std::unique_ptr<Connection> connection;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Idle> idle;
    std::size_t live = 0;  // connections open or being opened, idle or lent out

    // How long a statement waits for a session when every one is lent out.
    std::chrono::milliseconds sessionWait;

    Impl(Config c, std::optional<std::chrono::milliseconds> wait)
        : config(std::move(c)), sessionWait(wait.value_or(stallAfter())) {}

    std::size_t limit() const { return std::max<std::size_t>(config.maxConnections, 1); }
    // A little under the client library's time-out, which counts whole seconds.
    std::chrono::milliseconds stallAfter() const {
        return std::chrono::milliseconds(900) * std::max(config.timeoutSeconds, 1u);
    }

    struct Acquired {
        std::unique_ptr<Connection> connection;
        Failure failure;
        bool idleAWhile = false;  // it sat unused long enough for the server to have gone
    };

    // A fresh connection is wanted after a lost one: the idle ones may have died with it.
    Acquired acquire(bool fresh) {
        std::unique_ptr<Connection> replaced;
        {
            std::unique_lock lock(mutex);
            // Bounded, so that a stall that holds every session costs a waiter no more than one
            // more time-out (opening its own session after this), not a queue of them.
            if (!changed.wait_for(lock, sessionWait, [&] { return !idle.empty() || live < limit(); }))
                return {nullptr, Failure{0, "no database session came free within " +
                                                std::to_string(sessionWait.count()) + " ms (all " +
                                                std::to_string(limit()) + " in use)",
                                         Stage::connect}};
            if (!idle.empty() && (!fresh || live >= limit())) {
                Idle last = std::move(idle.back());
                idle.pop_back();
                std::unique_ptr<Connection> connection = std::move(last.connection);
                if (!fresh)
                    return {std::move(connection), {},
                            std::chrono::steady_clock::now() - last.since > IdleCheckAfter};
                replaced = std::move(connection);  // its slot goes to the new connection
            } else {
                ++live;
            }
        }
        replaced.reset();  // closing talks to the server: not under the lock
        Connection::Opened opened = Connection::open(config);
        if (!opened.connection) {
            releaseSlot();
            return {nullptr, std::move(opened.failure)};
        }
        return {std::move(opened.connection), {}};
    }

    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex);
            idle.push_back({std::move(connection), std::chrono::steady_clock::now()});
        }
        changed.notify_one();
    }

    void drop(std::unique_ptr<Connection> connection) {
        connection.reset();
        releaseSlot();
    }

    void releaseSlot() {
        {
            std::lock_guard lock(mutex);
            --live;
        }
        changed.notify_one();
    }

    // Runs op on a pooled connection. A connection that reports a lost server is dropped, and the
    // operation is tried once more on a fresh one when it cannot have taken effect the first time
    // (or when repeating it is harmless, for reads).
    template <class Op>
    std::optional<Failure> run(bool isRead, Op&& op) {
        for (int attempt = 0;; ++attempt) {
            Acquired acquired = acquire(attempt > 0);
            if (!acquired.connection) return std::move(acquired.failure);
            // If op throws, the connection may be mid-result: it is closed, not given back.
            struct Lease {
                Impl& impl;
                std::unique_ptr<Connection> connection;
                ~Lease() {
                    if (connection) impl.drop(std::move(connection));
                }
            } lease{*this, std::move(acquired.connection)};

            // A write cannot be repeated once it may have reached the server, so a connection
            // the server has closed, or one that sat idle long enough for the server to have gone
            // unnoticed, is found out before it.
            const auto sent = std::chrono::steady_clock::now();
            std::optional<Failure> failure = lease.connection->checkOpen();
            if (!failure && !isRead && acquired.idleAWhile) failure = lease.connection->ping();
            if (!failure) failure = op(*lease.connection);
            else if (detail::connectionLost(failure->code)) failure->stage = Stage::prepare;
            if (!failure || !detail::connectionLost(failure->code)) {
                giveBack(std::move(lease.connection));
                return failure;
            }
            // A session that stayed silent for the whole time-out belongs to a stalled database,
            // not to one that closed it: a fresh session would only wait as long again.
            const bool stalled = std::chrono::steady_clock::now() - sent >= stallAfter();
            const bool retry = attempt == 0 && !stalled &&
                               (failure->stage == Stage::prepare || detail::requestUnsent(failure->code) || isRead);
            if (!retry) return failure;
        }
    }

    std::string text(const Failure& failure) const { return describe(failure, config.password); }
};

namespace {

std::string unexpected(const std::exception* e) {
    return std::string("unexpected failure in the database pool: ") +
           (e != nullptr ? e->what() : "unknown");
}

}  // namespace

struct Session::State {
    Connection& connection;
    const std::string& password;     // kept out of the failures' texts
    std::optional<Failure> failure;  // the first one: the transaction is lost from there on
};

namespace {

// One statement of a transaction; after a failure nothing more is sent.
template <class Out, class Run>
outcome::Result<Out> inSession(Session::State& state, Run&& run) {
    if (!state.failure) {
        Out out;
        state.failure = run(out);
        if (!state.failure) return out;
    }
    return outcome::fail(describe(*state.failure, state.password), state.failure->code);
}

}  // namespace

outcome::Result<Table> Session::query(std::string_view sql, std::span<const Value> params) {
    return inSession<Table>(state_, [&](Table& out) { return state_.connection.query(sql, params, out); });
}

outcome::Result<Written> Session::execute(std::string_view sql, std::span<const Value> params) {
    return inSession<Written>(state_, [&](Written& out) { return state_.connection.execute(sql, params, out); });
}

outcome::Done Pool::transaction(const std::function<outcome::Done(Session&)>& work) {
    // One run of `work` between START TRANSACTION and COMMIT (or ROLLBACK).
    const auto once = [&](Connection& connection) -> std::optional<Failure> {
        Written ignored;
        if (auto begun = connection.execute("START TRANSACTION", {}, ignored)) return begun;
        Session::State state{connection, impl_->config.password, std::nullopt};
        Session session(state);
        outcome::Done done = work(session);
        if (!state.failure && !done) state.failure = Failure{0, done.reason(), Stage::run};
        if (!state.failure) state.failure = connection.execute("COMMIT", {}, ignored);
        else if (detail::connectionLost(state.failure->code)) {
            // The server rolls back a transaction whose session is gone: nothing took effect.
            state.failure->stage = Stage::prepare;
        } else if (auto undone = connection.execute("ROLLBACK", {}, ignored)) {
            // A session left inside a transaction must not be lent again: reported as lost,
            // the pool closes it (the server then rolls back), and sending nothing more
            // leaves nothing to repeat.
            undone->code = SessionLost;
            undone->message = state.failure->message + "; rollback failed: " + undone->message;
            return undone;
        }
        return state.failure;
    };
    try {
        std::optional<Failure> failure = impl_->run(false, [&](Connection& connection) {
            std::optional<Failure> failed = once(connection);
            // Rolled back by the server and again by `once` (a failed ROLLBACK comes back as a
            // lost session instead), so the same connection runs it once more from nothing.
            if (failed && failed->code == DeadlockVictim) failed = once(connection);
            return failed;
        });
        if (failure) return outcome::fail(impl_->text(*failure), failure->code);
        return {};
    } catch (const std::exception& e) {
        return outcome::fail(unexpected(&e));
    } catch (...) {
        return outcome::fail(unexpected(nullptr));
    }
}

namespace {
// Probes are rare (start-up, a monitor every few seconds): a few sessions are enough.
constexpr std::size_t ProbeSessions = 4;
// A ping takes well under a millisecond from a database that answers, so a probe that finds every
// probe session taken for longer is looking at a stalled one: it says so instead of queueing
// behind the others' time-outs.
constexpr auto ProbeSessionWait = std::chrono::milliseconds(200);

Config forProbes(Config config) {
    config.timeoutSeconds = std::min(config.timeoutSeconds, Pool::ProbeTimeoutSeconds);
    config.maxConnections = ProbeSessions;
    return config;
}
}  // namespace

Pool::Pool(Config config)
    : impl_(std::make_unique<Impl>(config, std::nullopt)),
      probes_(std::make_unique<Impl>(forProbes(std::move(config)), ProbeSessionWait)) {}

Pool::~Pool() = default;

const Config& Pool::config() const { return impl_->config; }

outcome::Done Pool::probe() {
    try {
        std::optional<Failure> failure =
            probes_->run(true, [](Connection& connection) { return connection.ping(); });
        if (failure) return outcome::fail(probes_->text(*failure), failure->code);
        return {};
    } catch (const std::exception& e) {
        return outcome::fail(unexpected(&e));
    } catch (...) {
        return outcome::fail(unexpected(nullptr));
    }
}

outcome::Result<Table> Pool::query(std::string_view sql, std::span<const Value> params) {
    try {
        Table table;
        std::optional<Failure> failure = impl_->run(true, [&](Connection& connection) {
            table = Table{};  // nothing of a failed attempt may leak into the answer
            return connection.query(sql, params, table);
        });
        if (failure) return outcome::fail(impl_->text(*failure), failure->code);
        return table;
    } catch (const std::exception& e) {
        return outcome::fail(unexpected(&e));
    } catch (...) {
        return outcome::fail(unexpected(nullptr));
    }
}

outcome::Result<Written> Pool::execute(std::string_view sql, std::span<const Value> params) {
    try {
        Written written;
        std::optional<Failure> failure = impl_->run(false, [&](Connection& connection) {
            written = Written{};
            return connection.execute(sql, params, written);
        });
        if (failure) return outcome::fail(impl_->text(*failure), failure->code);
        return written;
    } catch (const std::exception& e) {
        return outcome::fail(unexpected(&e));
    } catch (...) {
        return outcome::fail(unexpected(nullptr));
    }
}

}  // namespace db
