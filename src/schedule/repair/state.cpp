/*
 * Keeps the occupancy tables of a week, one cell per slot for each teacher, room and atom, holding
 * the unit that sits there or None. For a wished place, obstacles lists the units that would have
 * to give way but takes none of them out. Its caller clears them with take before put writes the
 * unit in, since put overwrites cells unchecked. The tables and each unit's own time and rooms in
 * the problem describe the same placement, so both change together in put and take. The remaining
 * methods read the tables to test a swap of two slots or to price windows, uneven days, crowding
 * and the weighted college rules.
 */
#include "schedule/repair/state.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace schedule::repair {
namespace {

// The run of consecutive set bits of `mask` that holds bit `slot`.
std::pair<int, int> runAround(unsigned mask, int slot) {
    // Widens from the slot in both directions until a clear bit or the edge of the day. With slots
    // 0, 2 and 3 set, slot 3 gives {2, 3}. The slot's own bit is taken as set without a check.
    int lo = slot, hi = slot;
    while (lo > 0 && (mask >> (lo - 1) & 1u)) --lo;
    while (hi + 1 < Slots && (mask >> (hi + 1) & 1u)) ++hi;
    return {lo, hi};
}

// The longest run of `mask`, the earliest of equals.
std::pair<int, int> longestRun(unsigned mask) {
    // Starts as a run of length zero, so the first run found replaces it; an empty mask returns it
    // unchanged.
    std::pair<int, int> best{0, -1};
    for (int s = 0; s < Slots; ++s) {
        if (!(mask >> s & 1u)) continue;
        const auto run = runAround(mask, s);
        if (run.second - run.first > best.second - best.first) best = run;
        // Jumps to the end of the run just measured, so each run is measured once.
        s = run.second;
    }
    return best;
}

}  // namespace

// Starts with empty tables and does not read times already set in the problem's units, so a lesson
// enters the tables only through put. Marks start at 0, a value obstacles never uses as its epoch,
// so no unit counts as marked.
State::State(Problem& problem)
    : problem_(problem),
      teachers_(problem.teachers.size() * Times, None),
      rooms_(problem.rooms.size() * Times, None),
      atoms_(static_cast<std::size_t>(problem.atoms) * Times, None),
      marks_(problem.units.size(), 0) {}

// Records that a unit gives way and queues the day it leaves for each of its atoms, because its
// going may open a gap there. Works only inside obstacles, while out_ is set, and on placed units,
// whose time gives the day.
void State::mark(int unit) {
    marks_[unit] = epoch_;
    out_->push_back(unit);
    const Unit& u = problem_.units[unit];
    for (const int a : u.atoms) pending_.emplace_back(a, dayOf(u.time));
}

void State::obstacles(int unit, const Place& place, std::vector<int>& out) {
    out.clear();
    out_ = &out;
    pending_.clear();
    // A new epoch unmarks every unit without touching the array. Only when the counter wraps to 0
    // are the marks cleared, else marks from long ago could match the new epoch.
    if (++epoch_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        epoch_ = 1;
    }
    const Unit& u = problem_.units[unit];
    // Skips empty cells, the unit itself, which may be moving from an overlapping place, and units
    // already listed, so that out holds no duplicates.
    const auto add = [&](int other) {
        if (other != None && other != unit && !marked(other)) mark(other);
    };
    const int time = place.time;
    // Whoever holds the teachers, rooms or atoms in any slot the lesson would cover must go,
    // whatever the later rules say.
    for (int t = time; t < time + u.length; ++t) {
        add(teacherAt(u.teacher, t));
        if (u.teacher2 != None) add(teacherAt(u.teacher2, t));
        add(roomAt(place.room, t));
        if (place.room2 != None) add(roomAt(place.room2, t));
        for (const int a : u.atoms) add(atomAt(a, t));
    }

    // A subject's practice stands on days after all of its theory (a part lesson stands apart).
    const int day = dayOf(time);
    const SubjectOfGroup& subject = problem_.subjects[u.subject];
    if (u.part != None) {
    } else if (u.kind == LessonKind::Theory) {
        // Theory set on day 2 pushes out practice on days 0 to 2 and leaves day 3 alone. Practice
        // is treated the other way round below. Unplaced units have no day and are passed over.
        for (int other : subject.practice)
            if (problem_.units[other].time != None && dayOf(problem_.units[other].time) <= day) add(other);
    } else {
        for (int other : subject.theory)
            if (problem_.units[other].time != None && dayOf(problem_.units[other].time) >= day) add(other);
    }
    if (u.daysApart > 0) keepDaysApart(unit, place);

    for (const int a : u.atoms) {
        pending_.emplace_back(a, day);
        // The day the unit leaves is settled too. If it moves away from slot 1 of a day filled in
        // slots 0 to 2, slots 0 and 2 are left with a gap, and the lesson in slot 2 gives way.
        if (u.time != None) pending_.emplace_back(a, dayOf(u.time));
    }
    settlePending(unit, place);
    // A teacher's limits come last: what gives way for them only frees the atoms' days further.
    if (problem_.college.any) {
        for (const int teacher : {u.teacher, u.teacher2})
            if (teacher != None) limitTeacher(unit, teacher, place);
        settlePending(unit, place);
    }
    out_ = nullptr;
}

void State::settlePending(int unit, const Place& place) {
    // Settling a day can mark more units, which queue more days, also for other atoms that share
    // the lesson. It ends because a unit is marked at most once per call.
    while (!pending_.empty()) {
        const auto [atom, d] = pending_.back();
        pending_.pop_back();
        settleDay(unit, place, atom, d);
    }
}

// An atom's day keeps one run of at most the group's daily limit of lessons: the unit's own, where
// it arrives, else the longest that is left; what falls outside gives way.
void State::settleDay(int unit, const Place& place, int atom, int day) {
    const Unit& u = problem_.units[unit];
    const int* cells = &atoms_[static_cast<std::size_t>(atom * Times + day * Slots)];
    unsigned mask = 0;
    for (int s = 0; s < Slots; ++s) {
        const int other = cells[s];
        // Units already marked count as gone, and the unit's old cells are ignored, so the mask
        // shows the day as it would stand after the move.
        if (other != None && other != unit && marks_[other] != epoch_) mask |= 1u << s;
    }
    const bool arrives = day == dayOf(place.time) && std::find(u.atoms.begin(), u.atoms.end(), atom) != u.atoms.end();
    const int slot = slotOf(place.time), last = slot + u.length - 1;
    // Adds the slots the lesson would take: length 2 at slot 3 sets bits 3 and 4.
    if (arrives) mask |= ((1u << u.length) - 1) << slot;
    if (mask == 0) return;
    auto [lo, hi] = arrives ? runAround(mask, slot) : longestRun(mask);
    // (A lesson of several pairs may show in more than one slot: it gives way once.)
    for (int s = 0; s < Slots; ++s)
        if ((mask >> s & 1u) && (s < lo || s > hi) && marks_[cells[s]] != epoch_) mark(cells[s]);
    // On a day that only loses lessons the count cannot rise, so the daily limit needs no trimming
    // there.
    if (!arrives) return;
    const int most = problem_.groups[u.group].mostADay;
    // Trimmed from the far end; a lesson of several pairs goes whole, so its other pairs are let go
    // without marking it again.
    while (hi - lo + 1 > most) {
        // Drops the end farther from the lesson, the later one on a tie. With a run of 0 to 4, the
        // lesson in slot 1 and a limit of 3, slots 4 and 3 go and 0 to 2 stay.
        const int at = hi - last >= slot - lo ? hi-- : lo++;
        const int other = cells[at];
        if (other != None && other != unit && !marked(other)) mark(other);
    }
}

// The teacher's pairs on the day it arrives stay within their pairs a day, those farthest from it
// giving way; and their days within their days a week, the day of fewest pairs giving way whole.
void State::limitTeacher(int unit, int teacher, const Place& place) {
    const TeacherLimits& limits = problem_.college.teachers[teacher];
    const Unit& u = problem_.units[unit];
    const int day = dayOf(place.time), slot = slotOf(place.time), last = slot + u.length - 1;
    // The unit the teacher would still have at that time, with marked units and the arriving one
    // left out.
    const auto standing = [&](int time) {
        const int other = teachers_[teacher * Times + time];
        return other != None && other != unit && !marked(other) ? other : None;
    };
    if (limits.mostADay < Slots) {
        // Counts afresh after each mark, since a lesson of several pairs frees more than one slot
        // at once.
        for (;;) {
            int pairs = u.length, farthest = None, distance = -1;
            for (int s = 0; s < Slots; ++s) {
                if (standing(day * Slots + s) == None) continue;
                ++pairs;
                const int d = s < slot ? slot - s : s - last;
                // The >= lets the later slot win a tie: with the lesson in slot 2 and others in 0
                // and 4, slot 4 gives way first.
                if (d >= distance) distance = d, farthest = s;
            }
            if (pairs <= limits.mostADay || farthest == None) break;
            mark(standing(day * Slots + farthest));
        }
    }
    if (limits.mostDays < Days) {
        for (;;) {
            // Starts at 1 for the arrival day, which is skipped below and so can never be the day
            // given up. Of days with equally few pairs the earliest goes.
            int days = 1, fewestDay = None, fewest = Slots + 1;
            for (int d = 0; d < Days; ++d) {
                if (d == day) continue;
                int pairs = 0;
                for (int s = 0; s < Slots; ++s) pairs += standing(d * Slots + s) != None;
                if (pairs == 0) continue;
                ++days;
                if (pairs < fewest) fewest = pairs, fewestDay = d;
            }
            if (days <= limits.mostDays || fewestDay == None) break;
            for (int s = 0; s < Slots; ++s)
                if (const int other = standing(fewestDay * Slots + s); other != None) mark(other);
        }
    }
}

// Lessons of its subject whose students it shares stand at least its days apart.
void State::keepDaysApart(int unit, const Place& place) {
    const Unit& u = problem_.units[unit];
    const int day = dayOf(place.time);
    const SubjectOfGroup& subject = problem_.subjects[u.subject];
    for (const auto* units : {&subject.theory, &subject.practice, &subject.parts})
        for (const int other : *units) {
            const Unit& o = problem_.units[other];
            // With two days apart asked, lessons on the same or a neighbouring day give way, and
            // one two days off stays.
            if (other == unit || o.time == None || marked(other) || std::abs(dayOf(o.time) - day) >= u.daysApart) continue;
            if (std::find_first_of(u.atoms.begin(), u.atoms.end(), o.atoms.begin(), o.atoms.end()) != u.atoms.end()) mark(other);
        }
}

// The unit must not be standing already: its old cells would stay filled and placed_ would count
// it twice. Its cells must be free, as an occupant would lose them in the table while its own time
// still pointed there.
void State::put(int unit, const Place& place) {
    Unit& u = problem_.units[unit];
    u.time = place.time;
    u.room = place.room;
    u.room2 = place.room2;
    for (int t = u.time; t < u.time + u.length; ++t) {
        teacherAt(u.teacher, t) = unit;
        if (u.teacher2 != None) teacherAt(u.teacher2, t) = unit;
        roomAt(u.room, t) = unit;
        if (u.room2 != None) roomAt(u.room2, t) = unit;
        for (const int a : u.atoms) atomAt(a, t) = unit;
    }
    ++placed_;
}

void State::take(int unit) {
    Unit& u = problem_.units[unit];
    // Taking out an unplaced unit does nothing, so placed_ stays right.
    if (u.time == None) return;
    for (int t = u.time; t < u.time + u.length; ++t) {
        teacherAt(u.teacher, t) = None;
        if (u.teacher2 != None) teacherAt(u.teacher2, t) = None;
        roomAt(u.room, t) = None;
        if (u.room2 != None) roomAt(u.room2, t) = None;
        for (const int a : u.atoms) atomAt(a, t) = None;
    }
    u.time = u.room = u.room2 = None;
    --placed_;
}

namespace {

// Empty slots between the first and last set bits. For slots 1, 2 and 4 the span is 5 - 1 = 4,
// less 3 set bits, so one window. An empty mask is handled apart because the formula would give
// -32.
int windowsOf(unsigned mask) {
    if (mask == 0) return 0;
    return 32 - std::countl_zero(mask) - std::countr_zero(mask) - std::popcount(mask);
}

}  // namespace

// Whether two single-pair units of the same atoms can trade slots within a day. The atoms' filled
// slots and each lesson's day stay the same, so gaps, daily limits and the order of theory and
// practice need no new check. What remains is whether the teachers and rooms are free, and the
// college rules' open times.
bool State::swappable(int a, int b) const {
    const Unit &x = problem_.units[a], &y = problem_.units[b];
    if (a == b || x.time == None || y.time == None || x.group != y.group || x.who != y.who ||
        dayOf(x.time) != dayOf(y.time) || x.length != 1 || y.length != 1 || x.atoms != y.atoms)
        return false;
    if (problem_.college.any && (!openFor(problem_, x, y.time, x.room, x.room2) || !openFor(problem_, y, x.time, y.room, y.room2)))
        return false;
    // The other unit is passed along because it leaves that cell in the swap, as when both lessons
    // have the same teacher.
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
    // Both targets are copied first, as take resets the times and rooms that x and y refer to.
    // Both units are then taken out before either is put back; otherwise, with a shared teacher or
    // room, the second take would wipe a cell just written.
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

// Change in the teacher's windows that day if the unit stood at this one slot, its present cells
// ignored. Joining slots 0 and 1 at slot 3 gives 1; filling slot 1 between 0 and 2 gives -1.
int State::windowsGained(int unit, int teacher, int time) const {
    unsigned mask = 0;
    const int day = dayOf(time);
    for (int s = 0; s < Slots; ++s) {
        const int other = teachers_[teacher * Times + day * Slots + s];
        if (other != None && other != unit) mask |= 1u << s;
    }
    return windowsOf(mask | 1u << slotOf(time)) - windowsOf(mask);
}

// Difference between the atom's fullest and emptiest day, free days counting as 0: days of 4, 3
// and 0 lessons give 4.
std::uint64_t State::dayImbalance(int atom) const {
    int most = 0, least = Slots;
    for (int d = 0; d < Days; ++d) {
        int n = 0;
        for (int s = 0; s < Slots; ++s) n += atomAt(atom, d * Slots + s) != None;
        most = std::max(most, n);
        least = std::min(least, n);
    }
    return static_cast<std::uint64_t>(most - least);
}

// Pairs of the subject beyond the first that day, so three give 2. Slots are counted, so one
// lesson of two pairs already gives 1.
std::uint64_t State::crowding(int atom, int subject, int day) const {
    int n = 0;
    for (int s = 0; s < Slots; ++s) {
        const int other = atomAt(atom, day * Slots + s);
        n += other != None && problem_.units[other].subject == subject;
    }
    return n > 1 ? static_cast<std::uint64_t>(n - 1) : 0;
}

// Every atom of a split group counts; in a group that is not split, those in half B are left out.
bool State::counts(int atom) const {
    const int group = problem_.atomGroup[atom];
    return problem_.groups[group].split || !inHalfB(problem_, group, atom);
}

// One mask of filled slots per day, leaving out the given unit so a caller can price the week
// without it; None leaves out nothing.
std::array<unsigned, Days> State::teacherDays(int teacher, int unit) const {
    std::array<unsigned, Days> days{};
    for (int d = 0; d < Days; ++d)
        for (int s = 0; s < Slots; ++s) {
            const int other = teachers_[teacher * Times + d * Slots + s];
            if (other != None && other != unit) days[d] |= 1u << s;
        }
    return days;
}

// Prices a teacher's week from its day masks alone, so it can also judge a week that is not in the
// tables. Daily limits add up over the days: at most 4 pairs against days of 6 and 5 makes 2 + 1 =
// 3 breaches, times the weight. Free days do not breach a daily minimum. Limits on days and
// windows compare the week's total once.
std::uint64_t State::limitsCost(const std::vector<SoftLimit>& limits, const std::array<unsigned, Days>& days) {
    std::uint64_t cost = 0;
    for (const SoftLimit& limit : limits) {
        std::uint64_t breaches = 0;
        int worked = 0, windows = 0;
        for (const unsigned mask : days) {
            const int pairs = std::popcount(mask);
            worked += pairs > 0;
            windows += windowsOf(mask);
            if (limit.kind == rules::CollegeKind::TeacherMaxPerDay && pairs > limit.figure)
                breaches += static_cast<std::uint64_t>(pairs - limit.figure);
            if (limit.kind == rules::CollegeKind::TeacherMinPerDay && pairs > 0 && pairs < limit.figure)
                breaches += static_cast<std::uint64_t>(limit.figure - pairs);
        }
        if (limit.kind == rules::CollegeKind::TeacherMaxDays && worked > limit.figure)
            breaches = static_cast<std::uint64_t>(worked - limit.figure);
        if (limit.kind == rules::CollegeKind::TeacherMaxWindows && windows > limit.figure)
            breaches = static_cast<std::uint64_t>(windows - limit.figure);
        cost += breaches * limit.weight;
    }
    return cost;
}

// Takes each soft limit of the group as a daily maximum and charges its weight for every pair
// above it.
std::uint64_t State::atomCost(int atom, int day) const {
    const auto& limits = problem_.college.groupSoft[problem_.atomGroup[atom]];
    if (limits.empty()) return 0;
    int pairs = 0;
    for (int s = 0; s < Slots; ++s) pairs += atomAt(atom, day * Slots + s) != None;
    std::uint64_t cost = 0;
    for (const SoftLimit& limit : limits)
        if (pairs > limit.figure) cost += static_cast<std::uint64_t>(pairs - limit.figure) * limit.weight;
    return cost;
}

// What the unit costs where it stands: the group, room and teacher prices of each slot it covers,
// plus the soft days-apart rule. An unplaced unit costs nothing.
std::uint64_t State::ownCost(int unit) const {
    const Unit& u = problem_.units[unit];
    const CollegeOfWeek& c = problem_.college;
    if (u.time == None) return 0;
    std::uint64_t cost = 0;
    for (int t = u.time; t < u.time + u.length; ++t) {
        cost += c.groupCost[u.group * Times + t] + c.roomCost[u.room * Times + t];
        if (u.room2 != None) cost += c.roomCost[u.room2 * Times + t];
        for (const int teacher : {u.teacher, u.teacher2})
            if (teacher != None) cost += c.teacherCost[teacher * Times + t];
    }
    // A weight of 0 means no such rule for the subject. Otherwise the weight is charged once for
    // each placed lesson of the subject that shares an atom and stands too near, however many
    // atoms they share.
    const SoftLimit& apart = c.subjectSoft[u.subject];
    if (apart.weight > 0) {
        const SubjectOfGroup& subject = problem_.subjects[u.subject];
        for (const auto* units : {&subject.theory, &subject.practice, &subject.parts})
            for (const int other : *units) {
                const Unit& o = problem_.units[other];
                if (other == unit || o.time == None || std::abs(dayOf(o.time) - dayOf(u.time)) >= apart.figure) continue;
                if (std::find_first_of(u.atoms.begin(), u.atoms.end(), o.atoms.begin(), o.atoms.end()) != u.atoms.end())
                    cost += apart.weight;
            }
    }
    return cost;
}

}  // namespace schedule::repair
