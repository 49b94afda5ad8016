// The gate in front of the workbook builds: a bounded number of holders, a bounded queue, a
// bounded wait, and a slot given back whenever a pass goes.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "api/build_gate.hpp"

using api::BuildGate;
using namespace std::chrono_literals;

namespace {

// Until `gate` has `count` waiters; they block in enter(), so this only waits for threads to start.
void untilWaiting(const BuildGate& gate, std::size_t count) {
    while (gate.waiting() != count) std::this_thread::yield();
}

TEST(BuildGate, TakesAsManyAsItHasSlotsAndTurnsAwayTheRestWhenNoneMayWait) {
    BuildGate gate(2, 0, 60s);
    std::vector<BuildGate::Pass> passes;
    passes.push_back(gate.enter());
    passes.push_back(gate.enter());
    EXPECT_TRUE(passes[0] && passes[1]);
    EXPECT_FALSE(gate.enter()) << "a third holder";
    EXPECT_EQ(gate.holding(), 2u);

    passes.pop_back();  // the slot comes back with the pass
    EXPECT_EQ(gate.holding(), 1u);
    BuildGate::Pass again = gate.enter();
    EXPECT_TRUE(again);
    // A moved pass is given back once, by its last owner.
    BuildGate::Pass moved = std::move(again);
    EXPECT_EQ(gate.holding(), 2u);
    moved = BuildGate::Pass();
    EXPECT_EQ(gate.holding(), 1u);
}

TEST(BuildGate, AWaiterGetsTheSlotGivenBackAndTheQueueIsBounded) {
    BuildGate gate(1, 1, 600s);
    auto held = std::make_unique<BuildGate::Pass>(gate.enter());
    ASSERT_TRUE(*held);

    bool waiterGotIn = false;
    std::thread waiter([&] { waiterGotIn = static_cast<bool>(gate.enter()); });
    untilWaiting(gate, 1);
    EXPECT_FALSE(gate.enter()) << "the queue holds one";

    held.reset();
    waiter.join();
    EXPECT_TRUE(waiterGotIn);
    EXPECT_EQ(gate.holding(), 0u) << "the waiter's pass went with its thread";
    EXPECT_EQ(gate.waiting(), 0u);
}

TEST(BuildGate, AWaitLongerThanTheBoundIsTurnedAway) {
    BuildGate gate(1, 4, 0ms);
    const BuildGate::Pass held = gate.enter();
    ASSERT_TRUE(held);
    EXPECT_FALSE(gate.enter());
    EXPECT_EQ(gate.waiting(), 0u);
    EXPECT_EQ(gate.holding(), 1u);
}

TEST(BuildGate, ZeroSlotsMeansOne) {
    BuildGate gate(0, 0, 0ms);
    const BuildGate::Pass first = gate.enter();
    EXPECT_TRUE(first);
    EXPECT_FALSE(gate.enter());
}

}  // namespace
