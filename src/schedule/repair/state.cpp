#include "schedule/repair/state.hpp"

#include <algorithm>
#include <bit>

namespace schedule::repair {
namespace {

// The run of consecutive set bits of `mask` that holds bit `slot`.
std::pair<int, int> runAround(unsigned mask, int slot) {
    int lo = slot, hi = slot;
    while (lo > 0 && (mask >> (lo - 1) & 1u)) --lo;
    while (hi + 1 < Slots && (mask >> (hi + 1) & 1u)) ++hi;
    return {lo, hi};
}

// The longest run of `mask`, the earliest of equals.
std::pair<int, int> longestRun(unsigned mask) {
    std::pair<int, int> best{0, -1};
    for (int s = 0; s < Slots; ++s) {
        if (!(mask >> s & 1u)) continue;
        const auto run = runAround(mask, s);
        if (run.second - run.first > best.second - best.first) best = run;
        s = run.second;
    }
    return best;
}

}  // namespace

State::State(Problem& problem)
    : problem_(problem),
      teachers_(problem.teachers.size() * Times, None),
      rooms_(problem.rooms.size() * Times, None),
      halves_(problem.groups.size() * 2 * Times, None),
      marks_(problem.units.size(), 0),
      mostADay_(static_cast<int>(problem.rules.mostADay())) {}

void State::mark(int unit) {
    marks_[unit] = epoch_;
    out_->push_back(unit);
    const Unit& u = problem_.units[unit];
    for (int h = firstHalf(u); h <= lastHalf(u); ++h) pending_.emplace_back(h, dayOf(u.time));
}

void State::obstacles(int unit, const Place& place, std::vector<int>& out) {
    out.clear();
    out_ = &out;
    pending_.clear();
    if (++epoch_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        epoch_ = 1;
    }
    const Unit& u = problem_.units[unit];
    const auto add = [&](int other) {
        if (other != None && other != unit && !marked(other)) mark(other);
    };
    const int time = place.time;
    add(teacherAt(u.teacher, time));
    if (u.teacher2 != None) add(teacherAt(u.teacher2, time));
    add(roomAt(place.room, time));
    if (place.room2 != None) add(roomAt(place.room2, time));
    for (int h = firstHalf(u); h <= lastHalf(u); ++h) add(halfAt(h, time));

    // A subject's practice stands on days after all of its theory.
    const int day = dayOf(time);
    const SubjectOfGroup& subject = problem_.subjects[u.subject];
    if (u.kind == LessonKind::Theory) {
        for (int other : subject.practice)
            if (problem_.units[other].time != None && dayOf(problem_.units[other].time) <= day) add(other);
    } else {
        for (int other : subject.theory)
            if (problem_.units[other].time != None && dayOf(problem_.units[other].time) >= day) add(other);
    }

    for (int h = firstHalf(u); h <= lastHalf(u); ++h) {
        pending_.emplace_back(h, day);
        if (u.time != None) pending_.emplace_back(h, dayOf(u.time));
    }
    while (!pending_.empty()) {
        const auto [half, d] = pending_.back();
        pending_.pop_back();
        settleDay(unit, place, half, d);
    }
    out_ = nullptr;
}

// A half's day keeps one run of at most the daily limit of lessons: the unit's own, where it arrives, else the
// longest that is left; what falls outside gives way.
void State::settleDay(int unit, const Place& place, int half, int day) {
    const Unit& u = problem_.units[unit];
    const bool arrives = half >= firstHalf(u) && half <= lastHalf(u) && day == dayOf(place.time);
    const int slot = slotOf(place.time);
    unsigned mask = 0;
    for (int s = 0; s < Slots; ++s) {
        const int other = halfAt(half, day * Slots + s);
        if (other != None && other != unit && !marked(other)) mask |= 1u << s;
    }
    if (arrives) mask |= 1u << slot;
    if (mask == 0) return;
    auto [lo, hi] = arrives ? runAround(mask, slot) : longestRun(mask);
    for (int s = 0; s < Slots; ++s)
        if ((mask >> s & 1u) && (s < lo || s > hi)) mark(halfAt(half, day * Slots + s));
    if (!arrives) return;
    while (hi - lo + 1 > mostADay_) {
        const int at = hi - slot >= slot - lo ? hi-- : lo++;
        mark(halfAt(half, day * Slots + at));
    }
}

void State::put(int unit, const Place& place) {
    Unit& u = problem_.units[unit];
    u.time = place.time;
    u.room = place.room;
    u.room2 = place.room2;
    teacherAt(u.teacher, u.time) = unit;
    if (u.teacher2 != None) teacherAt(u.teacher2, u.time) = unit;
    roomAt(u.room, u.time) = unit;
    if (u.room2 != None) roomAt(u.room2, u.time) = unit;
    for (int h = firstHalf(u); h <= lastHalf(u); ++h) halfAt(h, u.time) = unit;
    ++placed_;
}

void State::take(int unit) {
    Unit& u = problem_.units[unit];
    if (u.time == None) return;
    teacherAt(u.teacher, u.time) = None;
    if (u.teacher2 != None) teacherAt(u.teacher2, u.time) = None;
    roomAt(u.room, u.time) = None;
    if (u.room2 != None) roomAt(u.room2, u.time) = None;
    for (int h = firstHalf(u); h <= lastHalf(u); ++h) halfAt(h, u.time) = None;
    u.time = u.room = u.room2 = None;
    --placed_;
}

namespace {

int windowsOf(unsigned mask) {
    if (mask == 0) return 0;
    return 32 - std::countl_zero(mask) - std::countr_zero(mask) - std::popcount(mask);
}

}  // namespace

bool State::swappable(int a, int b) const {
    const Unit &x = problem_.units[a], &y = problem_.units[b];
    if (a == b || x.time == None || y.time == None || x.group != y.group || x.who != y.who ||
        dayOf(x.time) != dayOf(y.time))
        return false;
    const auto fits = [&](const Unit& u, int other, int time) {
        if (!freeFor(teachers_[u.teacher * Times + time], other) || !freeFor(rooms_[u.room * Times + time], other))
            return false;
        if (u.teacher2 != None && !freeFor(teachers_[u.teacher2 * Times + time], other)) return false;
        return u.room2 == None || freeFor(rooms_[u.room2 * Times + time], other);
    };
    return fits(x, b, y.time) && fits(y, a, x.time);
}

void State::swapSlots(int a, int b) {
    const Unit &x = problem_.units[a], &y = problem_.units[b];
    const Place toA{y.time, x.room, x.room2}, toB{x.time, y.room, y.room2};
    take(a);
    take(b);
    put(a, toA);
    put(b, toB);
}

std::uint64_t State::teacherWindows(int teacher, int day) const {
    unsigned mask = 0;
    for (int s = 0; s < Slots; ++s)
        if (teachers_[teacher * Times + day * Slots + s] != None) mask |= 1u << s;
    return static_cast<std::uint64_t>(windowsOf(mask));
}

int State::windowsGained(int unit, int teacher, int time) const {
    unsigned mask = 0;
    const int day = dayOf(time);
    for (int s = 0; s < Slots; ++s) {
        const int other = teachers_[teacher * Times + day * Slots + s];
        if (other != None && other != unit) mask |= 1u << s;
    }
    return windowsOf(mask | 1u << slotOf(time)) - windowsOf(mask);
}

std::uint64_t State::dayImbalance(int half) const {
    int most = 0, least = Slots;
    for (int d = 0; d < Days; ++d) {
        int n = 0;
        for (int s = 0; s < Slots; ++s) n += halfAt(half, d * Slots + s) != None;
        most = std::max(most, n);
        least = std::min(least, n);
    }
    return static_cast<std::uint64_t>(most - least);
}

std::uint64_t State::crowding(int half, int subject, int day) const {
    int n = 0;
    for (int s = 0; s < Slots; ++s) {
        const int other = halfAt(half, day * Slots + s);
        n += other != None && problem_.units[other].subject == subject;
    }
    return n > 1 ? static_cast<std::uint64_t>(n - 1) : 0;
}

bool State::counts(int half) const { return half % 2 == 0 || problem_.groups[half / 2].split; }

}  // namespace schedule::repair
