#pragma once
// Failed token checks counted per client host. After `perMinute` failures from one host within its
// minute (counted from its first failure), each further failure of that minute is answered 429
// instead of 401, and the operator is told of them in one summary line once the minute is over,
// instead of one request line each. Only failures are counted: the gate compares the token first,
// so a correct token is never refused here, whatever its host did.
//
// The table is bounded: a host whose minute is over leaves it (looked for at most once a second),
// and when it is full the host whose minute began longest ago gives way, so a flood of addresses
// costs at most `hosts` entries.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace auth {

class FailedChecks {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration Window = std::chrono::minutes(1);

    // A host's minute that ended with failures beyond the limit: `refused` of them got 429.
    struct Summary {
        std::string host;
        std::uint64_t refused = 0;
    };

    struct Verdict {
        bool limited = false;                // beyond the limit: answer 429
        std::chrono::seconds retryAfter{0};  // when limited: until the host's minute is over
        std::vector<Summary> ended;          // to be told to the operator now
    };

    explicit FailedChecks(unsigned perMinute, std::size_t hosts = 4096);

    // Counts one failed check from `host`.
    Verdict fail(std::string_view host, Clock::time_point now);

    // Whether `host` is already beyond its limit: its next failure would get 429. Counts nothing.
    bool limited(std::string_view host, Clock::time_point now) const;

    // The minutes that ended beyond the limit since they were last looked for (at most once a
    // second, as at every failure), so that they are told soon after they end, failures or not.
    std::vector<Summary> ended(Clock::time_point now);

private:
    struct Entry {
        Clock::time_point start;
        std::uint64_t failures = 0;
    };

    bool over(const Entry& entry, Clock::time_point now) const { return now - entry.start >= Window; }
    void close(const std::string& host, const Entry& entry, std::vector<Summary>& ended) const;
    void sweep(Clock::time_point now, std::vector<Summary>& ended);
    void evictOldest(std::vector<Summary>& ended);

    const std::uint64_t perMinute_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> hosts_;
    Clock::time_point lastSweep_{};
};

// The host part of a request's remoteAddress: "1.2.3.4:5678" → "1.2.3.4", "[::1]:5678" → "::1";
// an address without a port is the host as it is.
std::string_view hostOf(std::string_view remoteAddress);

// What the limit counts a host by. An IPv4 host is its address, and so is an IPv4-mapped IPv6
// one ("::ffff:1.2.3.4" → "1.2.3.4"); any other IPv6 host is its /64 ("2001:db8:1:2::7" →
// "2001:db8:1:2::/64"), since a single network is given a /64 and may pick any address in it, so
// keying by the whole address would give one guesser 2^64 minutes of their own. Text that is
// no address stays as it is.
std::string hostKey(std::string_view host);

}  // namespace auth
