/*
 * Fixed-window counting under one mutex: fail() adds to a host's entry and limited() reads it, and
 * both treat an entry past its window as finished even before a sweep removes it. A count ends by
 * sweep, by eviction or by a restart inside fail(), each time through close(), which keeps the
 * refused total. Summaries leave in the return value, so the caller can print them after the lock
 * is released.
 */
#include "auth/failed_checks.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace auth {

FailedChecks::FailedChecks(unsigned perMinute, std::size_t hosts)
    : perMinute_(std::max(1u, perMinute)), capacity_(std::max<std::size_t>(1, hosts)) {}

void FailedChecks::close(const std::string& host, const Entry& entry, std::vector<Summary>& ended) const {
    // With a limit of 5, 8 failures report 3 refused, and 5 report nothing. The test also keeps
    // the unsigned subtraction from wrapping.
    if (entry.failures > perMinute_) ended.push_back({host, entry.failures - perMinute_});
}

// The caller must hold mutex_, as for evictOldest().
void FailedChecks::sweep(Clock::time_point now, std::vector<Summary>& ended) {
    lastSweep_ = now;
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        if (!over(it->second, now)) {
            ++it;
            continue;
        }
        close(it->first, it->second, ended);
        it = hosts_.erase(it);
    }
}

void FailedChecks::evictOldest(std::vector<Summary>& ended) {
    // Scans the whole table, which must not be empty; a capacity of at least 1 ensures that when
    // the table is full.
    const auto oldest = std::min_element(hosts_.begin(), hosts_.end(),
                                         [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    close(oldest->first, oldest->second, ended);
    hosts_.erase(oldest);
}

FailedChecks::Verdict FailedChecks::fail(std::string_view host, Clock::time_point now) {
    Verdict verdict;
    const std::lock_guard lock(mutex_);
    if (now - lastSweep_ >= std::chrono::seconds(1)) sweep(now, verdict.ended);
    auto it = hosts_.find(std::string(host));
    // An entry started at 0 s and last swept past at 59.5 s is still here at 60.2 s, too soon for
    // another sweep, so it is closed and restarted in place.
    if (it != hosts_.end() && over(it->second, now)) {
        close(it->first, it->second, verdict.ended);
        it->second = Entry{now, 0};
    }
    if (it == hosts_.end()) {
        if (hosts_.size() >= capacity_) evictOldest(verdict.ended);
        it = hosts_.emplace(std::string(host), Entry{now, 0}).first;
    }
    Entry& entry = it->second;
    ++entry.failures;
    if (entry.failures <= perMinute_) return verdict;
    verdict.limited = true;
    const auto left = entry.start + Window - now;
    // Rounded up, so 12.3 s left becomes 13 and a client that waits that long does not return
    // inside the same window.
    verdict.retryAfter = std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(left));
    return verdict;
}

bool FailedChecks::limited(std::string_view host, Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    const auto it = hosts_.find(std::string(host));
    // Uses >= where fail() uses >, because this asks about the next failure: with a limit of 5,
    // five counted failures already mean yes.
    return it != hosts_.end() && !over(it->second, now) && it->second.failures >= perMinute_;
}

std::vector<FailedChecks::Summary> FailedChecks::ended(Clock::time_point now) {
    std::vector<Summary> ended;
    const std::lock_guard lock(mutex_);
    if (now - lastSweep_ >= std::chrono::seconds(1)) sweep(now, ended);
    return ended;
}

std::string_view hostOf(std::string_view remoteAddress) {
    if (remoteAddress.starts_with('[')) {
        const std::size_t close = remoteAddress.find(']');
        // In "[::1]:5678" the bracket closes at index 4, so 3 characters are kept; without a
        // closing bracket the rest of the text is.
        return close == std::string_view::npos ? remoteAddress.substr(1) : remoteAddress.substr(1, close - 1);
    }
    const std::size_t colon = remoteAddress.find(':');
    // More than one colon and no brackets: an IPv6 address without a port.
    if (colon == std::string_view::npos || remoteAddress.find(':', colon + 1) != std::string_view::npos)
        return remoteAddress;
    return remoteAddress.substr(0, colon);
}

std::string hostKey(std::string_view host) {
    const std::string text(host);
    unsigned char bytes[16];
    char shown[INET6_ADDRSTRLEN];
    if (::inet_pton(AF_INET6, text.c_str(), bytes) != 1) return text;  // IPv4 or no address
    static constexpr unsigned char Mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // Must come before the /64 cut: mapped addresses all begin with eight zero bytes and would
    // otherwise share one key.
    if (std::memcmp(bytes, Mapped, sizeof Mapped) == 0)
        return ::inet_ntop(AF_INET, bytes + 12, shown, sizeof shown) ? std::string(shown) : text;
    std::memset(bytes + 8, 0, 8);
    return ::inet_ntop(AF_INET6, bytes, shown, sizeof shown) ? std::string(shown) + "/64" : text;
}

}  // namespace auth
