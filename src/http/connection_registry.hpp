#pragma once
// The connections a server has open, so that a graceful stop can reach each of them and tell when
// the last one is gone. Connections live on several I/O threads, so every call takes a lock; a
// connection joins once when accepted and leaves once when destroyed, never per request.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace http {

class Connection;

class ConnectionRegistry {
public:
    // False once the server is closing: the caller drops the connection instead of starting it,
    // so none slips in between the snapshot that close() takes and the acceptor's closing.
    bool join(const std::shared_ptr<Connection>& connection);
    // From the connection's destructor.
    void leave(const Connection* connection);

    // Refuses further joins and answers those still open.
    std::vector<std::shared_ptr<Connection>> close();
    // Called (on the thread of the last leave) once the registry is closed and empty; at once
    // when it already is.
    void whenEmpty(std::function<void()> then);
    // Forgets the callback of whenEmpty, for a server being taken down.
    void stopWaiting();

    std::size_t open() const;

private:
    mutable std::mutex lock_;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> open_;
    bool closed_ = false;
    std::function<void()> whenEmpty_;
};

}  // namespace http
