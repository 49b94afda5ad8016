#include "schedule/random.hpp"

#include <chrono>
#include <mutex>
#include <random>

namespace schedule::random {
namespace {

struct Source {
    std::mutex mutex;
    std::mt19937_64 engine{static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count())};
};

// Constructed on first use, which the language makes thread-safe.
Source& source() {
    static Source instance;
    return instance;
}

// The engine of a ThreadSeed, while one lives on this thread.
thread_local std::mt19937_64* threadEngine = nullptr;

std::uint64_t drawBelow(std::mt19937_64& engine, std::uint64_t bound) {
    // Rejection keeps every value equally likely: draws under 2^64 mod bound would favour the
    // small values, so they are drawn again. Written out rather than taken from
    // std::uniform_int_distribution so that a seed gives the same run with any standard library.
    const std::uint64_t reject = (std::uint64_t{0} - bound) % bound;
    for (;;) {
        const std::uint64_t draw = engine();
        if (draw >= reject) return draw % bound;
    }
}

}  // namespace

ThreadSeed::ThreadSeed(std::uint64_t value) noexcept {
    static thread_local std::mt19937_64 engine;
    engine.seed(value);
    threadEngine = &engine;
}

ThreadSeed::~ThreadSeed() { threadEngine = nullptr; }

std::uint64_t freshSeed() noexcept {
    // Nine digits: a clerk can note it down, and a browser's numbers hold it exactly.
    return below(1'000'000'000);
}

void seed(std::uint64_t value) noexcept {
    Source& s = source();
    const std::lock_guard lock(s.mutex);
    s.engine.seed(value);
}

std::uint64_t below(std::uint64_t bound) noexcept {
    if (bound == 0) return 0;
    if (threadEngine) return drawBelow(*threadEngine, bound);
    Source& s = source();
    const std::lock_guard lock(s.mutex);
    return drawBelow(s.engine, bound);
}

}  // namespace schedule::random
