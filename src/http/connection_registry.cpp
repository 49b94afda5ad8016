#include "http/connection_registry.hpp"

#include <utility>

namespace http {

bool ConnectionRegistry::join(const std::shared_ptr<Connection>& connection) {
    const std::lock_guard guard(lock_);
    if (closed_) return false;
    open_.emplace(connection.get(), connection);
    return true;
}

void ConnectionRegistry::leave(const Connection* connection) {
    std::function<void()> then;
    {
        const std::lock_guard guard(lock_);
        if (open_.erase(connection) == 0) return;
        if (closed_ && open_.empty()) then = std::exchange(whenEmpty_, nullptr);
    }
    // Outside the lock: the callback may ask open() or stop the server.
    if (then) then();
}

std::vector<std::shared_ptr<Connection>> ConnectionRegistry::close() {
    const std::lock_guard guard(lock_);
    closed_ = true;
    std::vector<std::shared_ptr<Connection>> alive;
    alive.reserve(open_.size());
    // A connection whose last owner is letting go right now has expired but not yet left.
    for (const auto& [key, weak] : open_)
        if (auto connection = weak.lock()) alive.push_back(std::move(connection));
    return alive;
}

void ConnectionRegistry::whenEmpty(std::function<void()> then) {
    {
        const std::lock_guard guard(lock_);
        if (!closed_ || !open_.empty()) {
            whenEmpty_ = std::move(then);
            return;
        }
    }
    then();
}

void ConnectionRegistry::stopWaiting() {
    const std::lock_guard guard(lock_);
    whenEmpty_ = nullptr;
}

std::size_t ConnectionRegistry::open() const {
    const std::lock_guard guard(lock_);
    return open_.size();
}

}  // namespace http
