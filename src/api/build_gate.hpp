#pragma once
// A counting gate for work that is heavy in memory or time (workbooks, generated weeks): at most
// `slots` holders at once. Others wait for a slot, at most `queue` of them and each no longer than
// `wait`; past either bound the caller is turned away at once (past the queue) or then (past the
// wait), and the work is better refused (503) than piled up. A waiter holds a thread, so the queue
// is kept short.
//
//     BuildGate gate(2, 8, std::chrono::seconds(5));   // owned by the route that uses it
//     if (auto pass = gate.enter()) { build(); }   // the slot is given back with `pass`
//     else { refuse(503); }

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace api {

class BuildGate {
public:
    BuildGate(std::size_t slots, std::size_t queue, std::chrono::milliseconds wait);

    // A slot held; given back when it goes. Empty when none was had.
    class Pass {
    public:
        Pass() = default;
        Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Pass& operator=(Pass&& other) noexcept;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();
        explicit operator bool() const noexcept { return gate_ != nullptr; }

    private:
        friend class BuildGate;
        explicit Pass(BuildGate* gate) noexcept : gate_(gate) {}
        BuildGate* gate_ = nullptr;
    };

    Pass enter();

    // The longest a caller waits before it is turned away.
    std::chrono::milliseconds wait() const noexcept { return wait_; }
    // How many callers are in at most: holding a slot or waiting for one.
    std::size_t capacity() const noexcept { return slots_ + queue_; }

    // For tests: how many hold a slot, and how many wait for one.
    std::size_t holding() const;
    std::size_t waiting() const;

private:
    void leave() noexcept;

    const std::size_t slots_, queue_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t holding_ = 0, waiting_ = 0;
};

}  // namespace api
