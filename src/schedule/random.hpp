#pragma once
// The process-wide pseudo-random source of the generator (the shuffles and the order of the
// subgroups). It is seeded from the clock in nanoseconds the first time it is used, so the
// server's runs differ; tests call seed() first to make a run repeatable. Safe to use from
// several threads at once: every draw takes a lock, so concurrent generations interleave their
// draws.
//
// The engine is std::mt19937_64: its output sequence is fixed by the C++ standard (unlike the
// standard distributions and std::shuffle), it is fast, and 64-bit draws need no combining.
// Nothing here needs to be unpredictable to an adversary.

#include <cstdint>

namespace schedule::random {

void seed(std::uint64_t value) noexcept;

// While it lives, the draws of the thread that made it come from an engine of its own, seeded
// with `value`, so one generation is repeatable whatever other threads draw meanwhile. The
// process-wide source is left as it was. Not to be nested.
class ThreadSeed {
public:
    explicit ThreadSeed(std::uint64_t value) noexcept;
    ~ThreadSeed();
    ThreadSeed(const ThreadSeed&) = delete;
    ThreadSeed& operator=(const ThreadSeed&) = delete;
};

// A seed below 10^9 from the current source, for a run that should be repeatable afterwards.
std::uint64_t freshSeed() noexcept;

// Uniform in 0 .. bound-1; 0 when bound is 0.
std::uint64_t below(std::uint64_t bound) noexcept;

}  // namespace schedule::random
