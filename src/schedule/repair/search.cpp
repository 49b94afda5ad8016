// The repair: an iterative forward search. While lessons are missing it takes one at random, looks
// at every place it may take (slot and room, and a second room for a double-staffed lesson), and
// puts it where the fewest lessons stand in the way, counting those already pushed aside often as
// dearer (the conflict statistics), so that the search does not keep displacing the same lessons;
// those in the way are taken out and wait their turn. The best week seen (most lessons placed) is
// kept. With the college's rules, a whole week's breaches of the limits a partial week cannot keep
// (pairs a day at least, windows a week at most) are then lowered by placing their teachers'
// lessons again. Then single moves that need nobody to give way lower the soft scores.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>

#include "schedule/repair/college_reasons.hpp"
#include "schedule/repair/model.hpp"
#include "schedule/repair/search.hpp"
#include "schedule/repair/state.hpp"
#include "schedule/russian_numbers.hpp"

namespace schedule {
namespace {

using namespace repair;
using Clock = std::chrono::steady_clock;

// Every place a unit may take: open slots (every pair of it, on one day) that the college's rules
// leave its teachers, group and rooms.
std::vector<Place> placesOf(const Problem& problem, const Unit& unit) {
    std::vector<Place> places;
    if (unit.teacher == None || unit.rooms.empty() || (unit.teacher2 != None && unit.rooms2.empty())) return places;
    const bool college = problem.college.any;
    if ((unit.length > 1 || college) && unit.length > problem.groups[unit.group].mostADay) return places;
    if (college)
        for (const int teacher : {unit.teacher, unit.teacher2})
            if (teacher != None && (problem.college.teachers[teacher].mostADay < unit.length || problem.college.teachers[teacher].mostDays < 1))
                return places;
    const bool rooms = college;  // only then may a room be closed at a time
    for (int time = 0; time < Times; ++time) {
        if (!openFor(problem, unit, time, None, None)) continue;
        for (int room : unit.rooms) {
            if (rooms && !openFor(problem, unit, time, room, None)) continue;
            if (unit.teacher2 == None) {
                places.push_back({time, room, None});
                continue;
            }
            for (int room2 : unit.rooms2)
                if (room2 != room && (!rooms || openFor(problem, unit, time, room, room2))) places.push_back({time, room, room2});
        }
    }
    return places;
}

// What a place costs a unit's teachers in the hard limits the search can only weigh (pairs a day
// at least, windows a week at most): their breaches with the unit there, less those without it.
class HeavyLimits {
public:
    HeavyLimits(const State& state, const Problem& problem, const Unit& unit, int number) : problem_(problem) {
        if (!problem.college.any) return;
        for (const int teacher : {unit.teacher, unit.teacher2}) {
            if (teacher == None || problem.college.teachers[teacher].heavy.empty()) continue;
            Teacher t{teacher, state.teacherDays(teacher, number), 0};
            t.base = State::limitsCost(problem.college.teachers[teacher].heavy, t.days);
            teachers_[count_++] = t;
        }
    }
    bool any() const { return count_ > 0; }
    // Breaches gained with `length` pairs from `time`, in breaches (not weighed).
    double gained(int time, int length) const {
        double breaches = 0;
        for (int i = 0; i < count_; ++i) {
            std::array<unsigned, Days> days = teachers_[i].days;
            days[dayOf(time)] |= ((1u << length) - 1) << slotOf(time);
            const auto cost = State::limitsCost(problem_.college.teachers[teachers_[i].number].heavy, days);
            breaches += (static_cast<double>(cost) - static_cast<double>(teachers_[i].base)) / HeavyWeight;
        }
        return breaches;
    }

private:
    struct Teacher {
        int number;
        std::array<unsigned, Days> days;
        std::uint64_t base;
    };
    const Problem& problem_;
    std::array<Teacher, 2> teachers_{};
    int count_ = 0;
};

// What one breach of those limits costs a place, against a lesson that has to give way (1).
constexpr double HeavyBreachCost = 0.5;

class Waiting {
public:
    explicit Waiting(std::size_t units) : at_(units, None) {}
    void add(int unit) {
        if (at_[unit] != None) return;
        at_[unit] = static_cast<int>(list_.size());
        list_.push_back(unit);
    }
    void remove(int unit) {
        const int at = at_[unit];
        if (at == None) return;
        list_[at] = list_.back();
        at_[list_[at]] = at;
        list_.pop_back();
        at_[unit] = None;
    }
    bool empty() const { return list_.empty(); }
    int pick(std::mt19937_64& random) const { return list_[random() % list_.size()]; }

private:
    std::vector<int> at_;
    std::vector<int> list_;
};

struct Search {
    State& state;
    Problem& problem;
    std::mt19937_64 random;
    Clock::time_point deadline;
    std::vector<std::vector<Place>> places;  // per unit
    std::vector<std::uint32_t> displaced;    // how often each unit was pushed aside
    std::uint64_t iterations = 0;

    bool timeLeft() const { return Clock::now() < deadline; }

    // Places `unit` where the fewest (and least often displaced) lessons are in the way; not at
    // the time `avoid`, where it has just been taken from.
    void step(int unit, Waiting& unplaced, std::vector<int>& in, std::vector<int>& best, int avoid = None) {
        const std::vector<Place>& options = places[unit];
        if (options.empty()) {
            unplaced.remove(unit);
            return;
        }
        const std::size_t start = random() % options.size();
        const Unit& u = problem.units[unit];
        // Among equally cheap places, the one that leaves its teachers fewer windows.
        const auto windows = [&](int time) {
            int gained = state.windowsGained(unit, u.teacher, time);
            if (u.teacher2 != None) gained += state.windowsGained(unit, u.teacher2, time);
            return gained;
        };
        const HeavyLimits heavy(state, problem, u, unit);
        double bestCost = 0;
        int bestWindows = 0;
        std::size_t bestAt = options.size(), ties = 0;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const std::size_t at = (start + i) % options.size();
            const Place& place = options[at];
            if (place.time == avoid) continue;
            state.obstacles(unit, place, in);
            double cost = 0;
            for (int other : in) cost += 1.0 + 0.2 * displaced[other];
            if (heavy.any()) cost += HeavyBreachCost * heavy.gained(place.time, u.length);
            if (bestAt != options.size() && cost > bestCost) continue;
            const int gained = windows(place.time);
            if (bestAt == options.size() || cost < bestCost || gained < bestWindows) {
                bestCost = cost;
                bestWindows = gained;
                bestAt = at;
                best = in;
                ties = 1;
            } else if (gained == bestWindows && random() % ++ties == 0) {
                bestAt = at;
                best = in;
            }
        }
        if (bestAt == options.size()) return;  // every place was the one to avoid: it waits
        for (int other : best) {
            state.take(other);
            unplaced.add(other);
            ++displaced[other];
        }
        state.put(unit, options[bestAt]);
        unplaced.remove(unit);
    }
};

struct Snapshot {
    std::vector<Place> places;
    std::size_t placed = 0;
};

// Where every unit stands, written over `s` (its memory kept from one week to the next).
void snapshot(Snapshot& s, const Problem& problem, std::size_t placed) {
    s.placed = placed;
    s.places.resize(problem.units.size());
    for (std::size_t u = 0; u < problem.units.size(); ++u) {
        const Unit& unit = problem.units[u];
        s.places[u] = {unit.time, unit.room, unit.room2};
    }
}

void restore(State& state, const Snapshot& s) {
    Problem& problem = state.problem();
    for (std::size_t u = 0; u < problem.units.size(); ++u) state.take(static_cast<int>(u));
    for (std::size_t u = 0; u < problem.units.size(); ++u)
        if (s.places[u].time != None) state.put(static_cast<int>(u), s.places[u]);
}

// The breaches of the teachers' limits the search can only weigh (pairs a day at least, windows a week at most).
std::uint64_t heavyBreaches(const State& state, const std::vector<int>& watched) {
    const CollegeOfWeek& college = state.problem().college;
    std::uint64_t breaches = 0;
    for (const int t : watched) breaches += State::limitsCost(college.teachers[t].heavy, state.teacherDays(t)) / HeavyWeight;
    return breaches;
}

// With every lesson placed, lowers those breaches where no single free move can: a lesson of a
// teacher who breaks one is taken out and placed again elsewhere by the search's own step (whose
// cost weighs the limits), the lessons in its way after it; the week is kept when it is whole and
// breaks no more than the best, else the best is restored. Bounded by work, so a seed repeats.
void lowerHeavyBreaches(State& state, Search& search, Waiting& unplaced, std::vector<int>& in, std::vector<int>& best) {
    const Problem& problem = state.problem();
    std::vector<int> watched;
    for (std::size_t t = 0; t < problem.teachers.size(); ++t)
        if (!problem.college.teachers[t].heavy.empty()) watched.push_back(static_cast<int>(t));
    std::uint64_t keptBreaches = heavyBreaches(state, watched);
    if (keptBreaches == 0) return;
    Snapshot kept;
    snapshot(kept, problem, state.placedCount());
    const std::uint64_t rounds = 40 * watched.size() + 400, patience = 10 * watched.size() + 200;
    std::vector<int> breaking, lessons;
    for (std::uint64_t round = 0, lastGain = 0; round < rounds && round - lastGain < patience && keptBreaches > 0; ++round) {
        if ((round & 15) == 0 && !search.timeLeft()) break;
        breaking.clear();
        for (const int t : watched)
            if (State::limitsCost(problem.college.teachers[t].heavy, state.teacherDays(t)) > 0) breaking.push_back(t);
        if (breaking.empty()) break;
        const int teacher = breaking[search.random() % breaking.size()];
        lessons.clear();
        for (int time = 0; time < Times; ++time)
            if (const int u = state.inTeacher(teacher, time); u != None && (lessons.empty() || lessons.back() != u)) lessons.push_back(u);
        const int unit = lessons[search.random() % lessons.size()];
        const int from = problem.units[unit].time;
        state.take(unit);
        unplaced.add(unit);
        search.step(unit, unplaced, in, best, from);
        for (int steps = 0; !unplaced.empty() && steps < 200; ++steps) {
            ++search.iterations;
            search.step(unplaced.pick(search.random), unplaced, in, best);
        }
        const std::uint64_t breaches = unplaced.empty() ? heavyBreaches(state, watched) : UINT64_MAX;
        if (breaches <= keptBreaches) {
            if (breaches < keptBreaches) lastGain = round;
            keptBreaches = breaches;
            snapshot(kept, problem, state.placedCount());
        } else {
            restore(state, kept);
            for (std::size_t u = 0; u < problem.units.size(); ++u) unplaced.remove(static_cast<int>(u));
        }
    }
}

// The weights of the soft scores, as the week's rules give them.
struct SoftWeights {
    std::uint64_t windows, balance, crowding;
    explicit SoftWeights(const rules::RuleSet& rules)
        : windows(rules.weight(rules::Kind::TeacherWindows)),
          balance(rules.weight(rules::Kind::DayBalance)),
          crowding(rules.weight(rules::Kind::SubjectCrowding)) {}
};

// What a move changes of the soft scores: the unit's teachers' windows on the days it leaves and
// joins, its atoms' balance of days, and its subject's crowding on those days; and, with the
// college's weighed rules, its teachers' limits over the week, its atoms' daily limits on those
// days and its own slots' and days' cost.
std::uint64_t localSoft(const State& state, const SoftWeights& w, int number, const Unit& unit, int dayA, int dayB) {
    std::uint64_t cost = 0;
    for (int teacher : {unit.teacher, unit.teacher2}) {
        if (teacher == None) continue;
        cost += w.windows * state.teacherWindows(teacher, dayA);
        if (dayB != dayA) cost += w.windows * state.teacherWindows(teacher, dayB);
    }
    for (const int a : unit.atoms) {
        if (!state.counts(a)) continue;
        cost += w.balance * state.dayImbalance(a) + w.crowding * state.crowding(a, unit.subject, dayA);
        if (dayB != dayA) cost += w.crowding * state.crowding(a, unit.subject, dayB);
    }
    const CollegeOfWeek& college = state.problem().college;
    if (!college.anySoft) return cost;
    for (int teacher : {unit.teacher, unit.teacher2})
        if (teacher != None && !college.teachers[teacher].soft.empty())
            cost += State::limitsCost(college.teachers[teacher].soft, state.teacherDays(teacher));
    for (const int a : unit.atoms) {
        cost += state.atomCost(a, dayA);
        if (dayB != dayA) cost += state.atomCost(a, dayB);
    }
    return cost + state.ownCost(number);
}

// The windows of the teachers of two lessons on their day; with the college's weighed rules, also
// what their teachers' limits and the lessons' own slots cost.
std::uint64_t windowsOfBoth(const State& state, int x, int y) {
    const Unit &a = state.problem().units[x], &b = state.problem().units[y];
    int teachers[4] = {a.teacher, a.teacher2, b.teacher, b.teacher2};
    std::sort(teachers, teachers + 4);
    const CollegeOfWeek& college = state.problem().college;
    std::uint64_t windows = 0;
    for (int i = 0; i < 4; ++i)
        if (teachers[i] != None && (i == 0 || teachers[i] != teachers[i - 1])) {
            windows += state.teacherWindows(teachers[i], dayOf(a.time));
            if (college.anySoft && !college.teachers[teachers[i]].soft.empty())
                windows += State::limitsCost(college.teachers[teachers[i]].soft, state.teacherDays(teachers[i]));
        }
    if (college.anySoft) windows += state.ownCost(x) + (x == y ? 0 : state.ownCost(y));
    return windows;
}

// Exchanges the unit's slot with that of another lesson of its group halves on the same day where
// that lowers their teachers' windows the most; a group's day keeps its shape, so a teacher's
// window can close where no single move fits.
bool swapForWindows(State& state, int unit) {
    const Problem& problem = state.problem();
    const Unit& u = problem.units[unit];
    if (u.time == None) return false;
    const int day = dayOf(u.time);
    int bestOther = None;
    std::uint64_t bestWindows = windowsOfBoth(state, unit, unit);
    for (int s = 0; s < Slots; ++s) {
        const int other = state.inAtom(u.atoms.front(), day * Slots + s);
        if (other == None || !state.swappable(unit, other)) continue;
        const std::uint64_t before = windowsOfBoth(state, unit, other);
        state.swapSlots(unit, other);
        const std::uint64_t after = windowsOfBoth(state, unit, other);
        state.swapSlots(unit, other);
        if (after < before && (bestOther == None || before - after > bestWindows)) {
            bestOther = other;
            bestWindows = before - after;
        }
    }
    if (bestOther == None) return false;
    state.swapSlots(unit, bestOther);
    return true;
}

// Moves that need nobody to give way, taken while they lower the soft scores.
void improveSoft(State& state, Search& search, std::vector<int>& in) {
    Problem& problem = state.problem();
    const SoftWeights weights(problem.rules);
    std::vector<int> order(problem.units.size());
    for (std::size_t u = 0; u < order.size(); ++u) order[u] = static_cast<int>(u);
    for (int pass = 0; pass < 8 && search.timeLeft(); ++pass) {
        std::shuffle(order.begin(), order.end(), search.random);
        bool improved = false;
        for (int unit : order) {
            if ((++search.iterations & 63) == 0 && !search.timeLeft()) return;
            Unit& u = problem.units[unit];
            if (u.time == None) continue;
            const Place from{u.time, u.room, u.room2};
            Place bestPlace = from;
            std::int64_t bestGain = 0;
            for (const Place& to : search.places[unit]) {
                if (to.time == from.time && to.room == from.room && to.room2 == from.room2) continue;
                state.obstacles(unit, to, in);
                if (!in.empty()) continue;
                const int a = dayOf(from.time), b = dayOf(to.time);
                const auto before = static_cast<std::int64_t>(localSoft(state, weights, unit, u, a, b));
                state.take(unit);
                state.put(unit, to);
                const auto after = static_cast<std::int64_t>(localSoft(state, weights, unit, u, a, b));
                state.take(unit);
                state.put(unit, from);
                if (before - after > bestGain) {
                    bestGain = before - after;
                    bestPlace = to;
                }
            }
            if (bestGain > 0) {
                state.take(unit);
                state.put(unit, bestPlace);
                improved = true;
            }
            improved = swapForWindows(state, unit) || improved;
        }
        if (!improved) return;
    }
}

// "по три в день": the daily limit in words, as the office says it of pairs.
std::string perDay(std::uint64_t lessons) {
    static const char* const words[] = {"",      "одной", "две",    "три",    "четыре", "пять",
                                        "шесть", "семь",  "восемь", "девять", "десять", "одиннадцать"};
    return lessons < std::size(words) ? words[lessons] : std::to_string(lessons);
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// " нет аудитории на 30 мест": every room the lesson might use (of those its kind allows) is too small.
std::string noRoomFor(const Unit& u) { return " нет аудитории на " + countOf(u.students, SeatNoun); }

// Why the units left out are out, and whether any complete week could hold them. The lessons
// asked beyond the week's size count as left out as well, with the load they add.
void explain(const Problem& problem, RepairResult& result) {
    const std::uint64_t slotsAWeek = problem.rules.openSlotsAWeek(), halfAWeek = problem.rules.mostAWeek();
    // Pairs a week: a lesson of several pairs counts each.
    std::vector<std::uint64_t> teacherLoad(problem.teachers.size(), 0), atomLoad(static_cast<std::size_t>(problem.atoms), 0);
    const auto load = [&](const Unit& u, std::uint64_t count) {
        const auto length = static_cast<std::uint64_t>(u.length);
        const std::uint64_t pairs = count > UINT64_MAX / length ? UINT64_MAX : count * length;
        for (const int teacher : {u.teacher, u.teacher2})
            if (teacher != None) teacherLoad[teacher] = saturatingSum(teacherLoad[teacher], pairs);
        for (const int a : u.atoms) atomLoad[a] = saturatingSum(atomLoad[a], pairs);
    };
    for (const Unit& u : problem.units) load(u, 1);
    for (const Beyond& b : problem.beyond) load(b.like, b.count);

    const char* halfNames[] = {"подгруппы А", "подгруппы Б"};
    std::map<std::tuple<int, int, int, int>, schedule::Unplaced> out;  // by subject, audience, kind, part lesson
    const auto leaveOut = [&](const Unit& u, std::uint64_t count) {
        schedule::Unplaced& entry = out[{u.subject, static_cast<int>(u.who), static_cast<int>(u.kind), u.part}];
        entry.count = saturatingSum(entry.count, count);
        if (!entry.reason.empty()) return;
        entry.group = problem.groups[u.group].name;
        entry.subject = problem.subjects[u.subject].name;
        entry.who = u.who;
        entry.kind = u.kind;
        entry.part = partOf(problem, u);
        entry.length = u.length;
        entry.impossible = true;
        const auto overloadedTeacher = [&](const Unit& unit) {
            for (const int teacher : {unit.teacher, unit.teacher2})
                if (teacher != None && teacherLoad[teacher] > slotsAWeek) return teacher;
            return None;
        };
        const int overloadedAtom = [&] {
            for (const int a : u.atoms)
                if (atomLoad[a] > halfAWeek) return a;
            return None;
        }();
        if (u.atoms.empty()) {
            entry.reason = "у группы " + entry.group + " нет части «" + entry.part + "»";
        } else if (u.teacher == None) {
            entry.reason = "преподавателя этой дисциплины нет среди преподавателей";
        } else if (u.rooms.empty() && u.roomsTooSmall) {
            entry.reason = "у преподавателя " + problem.teachers[u.teacher] + noRoomFor(u);
        } else if (u.rooms.empty()) {
            entry.reason = u.kind == LessonKind::Practice ? "у преподавателя " + problem.teachers[u.teacher] +
                                                                " нет подходящей аудитории (для практики нужен компьютерный класс)"
                                                          : "у преподавателя " + problem.teachers[u.teacher] + " нет аудитории";
        } else if (u.teacher2 != None && u.rooms2.empty() && u.rooms2TooSmall) {
            entry.reason = "у второго преподавателя " + problem.teachers[u.teacher2] + noRoomFor(u);
        } else if (u.teacher2 != None && (u.rooms2.empty() || (u.rooms2.size() == 1 && u.rooms.size() == 1 &&
                                                               u.rooms2[0] == u.rooms[0]))) {
            entry.reason = "у второго преподавателя " + problem.teachers[u.teacher2] + " нет своей аудитории";
        } else if (u.length > 1 && u.length > problem.groups[u.group].mostADay && problem.groups[u.group].mostADayRule == None) {
            entry.reason = "занятие в " + countOf(static_cast<std::uint64_t>(u.length), PairNoun) + " длиннее дня группы (по " +
                           perDay(static_cast<std::uint64_t>(problem.groups[u.group].mostADay)) + " в день)";
        } else if (const int busiest = overloadedTeacher(u); busiest != None) {
            entry.reason = "у преподавателя " + problem.teachers[busiest] + " " + countOf(teacherLoad[busiest], PairNoun) +
                           " в неделю, а в неделе всего " + countOf(slotsAWeek, PairNoun);
        } else if (overloadedAtom != None) {
            entry.reason = std::string("у ") +
                           (problem.groups[u.group].split ? halfNames[inHalfB(problem, u.group, overloadedAtom) ? 1 : 0] : "группы") +
                           " " + countOf(atomLoad[overloadedAtom], PairNoun) +
                           " в неделю, а больше " + std::to_string(halfAWeek) + " (по " +
                           perDay(problem.rules.mostADay()) + " в день) не бывает";
        } else if (const auto why = collegeWhy(problem, u, teacherLoad, atomLoad)) {
            entry.reason = why->reason;
            entry.impossible = why->impossible;
            entry.rule = static_cast<std::size_t>(why->rule);
        } else {
            entry.impossible = false;
            entry.reason = "поиск не нашёл для них места; полная неделя может найтись с другим номером варианта";
        }
    };
    for (const Unit& u : problem.units)
        if (u.time == None) leaveOut(u, 1);
    for (const Beyond& b : problem.beyond)
        if (b.count > 0) leaveOut(b.like, b.count);
    for (auto& [key, entry] : out) result.unplaced.push_back(std::move(entry));
}

}  // namespace

RepairResult repairWeek(const GroupMap& groups, const TeacherMap& teachers, const CabinetMap& pool, WeekList& week,
                        const RepairOptions& options) noexcept {
    const Clock::time_point started = Clock::now();
    RepairResult result;
    result.before = softScores(groups, week, options.rules);
    Problem problem = readProblem(groups, teachers, pool, week, options);
    State state(problem);
    Search search{state, problem, std::mt19937_64(options.seed), started + options.budget, {}, {}, 0};
    search.places.reserve(problem.units.size());
    search.displaced.assign(problem.units.size(), 0);

    std::vector<int> in, best;
    Waiting unplaced(problem.units.size());
    for (const Unit& unit : problem.units) search.places.push_back(placesOf(problem, unit));
    // The day-by-day week is taken over in the order of its slots: a day's lessons then arrive
    // as a run that only grows, and theory before practice, so a week that keeps the rules is taken
    // whole. A lesson that does not fit (none should) waits with the missing ones.
    std::vector<int> byTime(problem.units.size());
    for (std::size_t u = 0; u < byTime.size(); ++u) byTime[u] = static_cast<int>(u);
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](int a, int b) { return problem.units[a].startTime < problem.units[b].startTime; });
    for (const int u : byTime) {
        const Unit& unit = problem.units[u];
        const Place start{unit.startTime, unit.startRoom, unit.startRoom2};
        if (start.time != None && openFor(problem, unit, start.time, start.room, start.room2) && unit.teacher != None) {
            state.obstacles(u, start, in);
            if (in.empty()) {
                state.put(u, start);
                continue;
            }
        }
        if (!search.places[u].empty()) unplaced.add(u);
    }
    result.asked = problem.units.size();
    for (const Beyond& b : problem.beyond)
        result.asked = static_cast<std::size_t>(saturatingSum(result.asked, b.count));
    result.placedBefore = state.placedCount();

    Snapshot kept;
    snapshot(kept, problem, state.placedCount());
    // Bounded by work as well as by time, so that a seed gives the same week on any machine as
    // long as the budget is not what stops it; and given up once the best week has not grown for
    // two steps per unit, which is where lessons no complete week can hold keep it (an overloaded
    // teacher): on planted colleges the best week grows far more often than that until it is whole.
    const std::uint64_t stepLimit = 400 * problem.units.size() + 10000;
    const std::uint64_t patience = 2 * problem.units.size() + 5000;
    std::uint64_t lastGain = 0;
    while (!unplaced.empty() && search.iterations < stepLimit && search.iterations - lastGain < patience) {
        if ((search.iterations & 63) == 0 && !search.timeLeft()) break;
        ++search.iterations;
        search.step(unplaced.pick(search.random), unplaced, in, best);
        if (state.placedCount() > kept.placed) {
            snapshot(kept, problem, state.placedCount());
            lastGain = search.iterations;
        }
    }
    if (state.placedCount() < kept.placed) restore(state, kept);
    if (problem.college.any && unplaced.empty()) lowerHeavyBreaches(state, search, unplaced, in, best);
    if (options.improveSoftScores) improveSoft(state, search, in);

    for (const Unit& u : problem.units)
        if (u.startTime != None && (u.time != u.startTime || u.room != u.startRoom || u.room2 != u.startRoom2)) ++result.moved;
    result.placed = state.placedCount();
    explain(problem, result);
    writeWeek(problem, week);
    result.lessons = placedLessons(problem);
    result.after = softScores(groups, week, options.rules);
    result.iterations = search.iterations;
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return result;
}

}  // namespace schedule
