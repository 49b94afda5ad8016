/*
 * Limits how many callers do heavy work at once by counting holders and waiters under one mutex.
 * `enter` takes a slot or waits for one, and the `Pass` it returns gives the slot back through
 * `leave` when destroyed or overwritten. An empty `Pass` means no slot was counted, so dropping it
 * changes nothing.
 */
#include "api/build_gate.hpp"

#include <algorithm>

namespace api {

// Zero slots become one, as otherwise no caller could ever enter; a queue of zero is kept and
// means nobody waits.
BuildGate::BuildGate(std::size_t slots, std::size_t queue, std::chrono::milliseconds wait)
    : slots_(std::max<std::size_t>(1, slots)), queue_(queue), wait_(wait) {}

BuildGate::Pass& BuildGate::Pass::operator=(Pass&& other) noexcept {
    if (this != &other) {
        // The slot already held goes back before the other one is taken over, or its count would
        // never drop.
        if (gate_) gate_->leave();
        gate_ = other.gate_;
        other.gate_ = nullptr;
    }
    return *this;
}

BuildGate::Pass::~Pass() {
    if (gate_) gate_->leave();
}

BuildGate::Pass BuildGate::enter() {
    std::unique_lock lock(mutex_);
    if (holding_ < slots_ && waiting_ == 0) {
        ++holding_;
        return Pass(this);
    }
    if (waiting_ >= queue_) return Pass();
    ++waiting_;
    // Waiting releases the mutex so that `leave` can lower the count. The condition is tested once
    // more at the timeout, so a slot freed at the last moment is still taken.
    const bool got = freed_.wait_for(lock, wait_, [this] { return holding_ < slots_; });
    --waiting_;
    if (!got) return Pass();
    ++holding_;
    return Pass(this);
}

void BuildGate::leave() noexcept {
    {
        std::lock_guard lock(mutex_);
        --holding_;
    }
    freed_.notify_one();
}

std::size_t BuildGate::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

std::size_t BuildGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

}  // namespace api
