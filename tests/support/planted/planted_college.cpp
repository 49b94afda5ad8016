// The planted week is built day by day, Monday first, group by group in a random order each day:
// a group's day is one block of up to three consecutive slots, filled slot by slot with a lesson
// whose teacher and room are free there. A split group's practice goes in swapped pairs over two
// slots (A has s then u, B has u then s), so both halves get the same practice of each subject,
// each teacher teaches both halves one after the other, and no half has a gap. Whatever the
// greedy fill manages to place is the load: nothing is asked that the week does not hold.

#include "planted_college.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "planted_random.hpp"

namespace planted {
namespace {

constexpr int Days = 6;   // Monday .. Saturday
constexpr int Slots = 7;  // FET's periods: the planted week stays in slots 0 to 6
constexpr int MaxADay = 3;

// Wednesday and Saturday (days 2 and 5 from Monday) break over slots 4 and 5; the planted week
// keeps their lessons in slots 0 to 3 so that no block ever spans the break.
bool usable(int day, int slot) {
    if (day == 2 || day == 5) return slot < 4;
    return slot < Slots;
}

using Busy = std::array<bool, Days * Slots>;
int at(int day, int slot) { return day * Slots + slot; }

struct Room {
    std::string name;
    bool computer = false;
    Busy busy{};
};

struct Teacher {
    std::string name;
    int room = 0;
    int load = 0;  // lessons aimed at, to spread the groups' subjects evenly
    Busy busy{};
};

struct Subject {
    std::string name;
    bool computer = false;
    int teacher = 0;
    int theoryAim = 0;
    int practiceAim = 0;  // per half
    int theory = 0;       // placed
    int practice = 0;     // placed, per half (both halves alike)
    int lastTheoryDay = -1;
    int usedOnDay = -1;   // a group half sees a subject at most once a day
};

struct Group {
    std::string name;
    int quantity = 0;
    bool split = false;
    std::vector<Subject> subjects;
};

struct Placed {
    int group, day, slot, subject;
    schedule::Audience who;
};

std::string numbered(const char* prefix, int n, int width) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

class Builder {
public:
    Builder(int groups, std::uint64_t seed, double tightness) : random_(seed * 0x2545f4914f6cdd1dULL + static_cast<std::uint64_t>(groups)) {
        makeStaff(groups, tightness);
        makeGroups(groups);
    }

    College build() {
        for (int day = 0; day < Days; ++day) {
            std::vector<int> order(groups_.size());
            for (std::size_t g = 0; g < order.size(); ++g) order[g] = static_cast<int>(g);
            random_.shuffle(order);
            for (int g : order) fillDay(g, day);
        }
        return readOff();
    }

private:
    void makeStaff(int groups, double tightness) {
        tightness = std::clamp(tightness, 0.0, 1.0);
        // Two teachers a room: an even number of teachers, at least two rooms of each kind.
        int teachers = static_cast<int>(std::lround(groups * 1.5 * (1.0 - tightness / 3.0)));
        teachers = std::max(6, teachers + (teachers & 1));
        const int rooms = teachers / 2;
        for (int r = 0; r < rooms; ++r) rooms_.push_back(Room{numbered("R", r + 1, 3), r % 3 == 0, {}});
        for (int t = 0; t < teachers; ++t)
            teachers_.push_back(Teacher{numbered("Teacher planted ", t + 1, 4), t / 2, 0, {}});
    }

    // Among a few teachers of the kind drawn at random, the least loaded one.
    int teacherFor(bool computer, int aim) {
        int best = -1;
        for (int tries = 0; tries < 4; ++tries) {
            const int t = random_.below(static_cast<int>(teachers_.size()));
            if (rooms_[teachers_[t].room].computer != computer) {
                --tries;
                continue;
            }
            if (best < 0 || teachers_[t].load < teachers_[best].load) best = t;
        }
        teachers_[best].load += aim;
        return best;
    }

    void makeGroups(int groups) {
        for (int g = 0; g < groups; ++g) {
            Group group;
            group.name = numbered("G", g + 1, 4);
            group.quantity = 15 + random_.below(14);
            group.split = group.quantity > 20;
            // Four computer subjects of eleven, about the computer rooms' share of the rooms.
            std::vector<int> regular(22), computer(11);
            for (int i = 0; i < 22; ++i) regular[i] = i + 1;
            for (int i = 0; i < 11; ++i) computer[i] = i + 1;
            random_.shuffle(regular);
            random_.shuffle(computer);
            // Aim a little above the week's 16 or 17 lessons a half: the greedy fill misses some.
            const int week = 18;
            std::vector<int> lessons(11, 1);
            for (int extra = week - 11; extra > 0;) {
                int& n = lessons[static_cast<std::size_t>(random_.below(11))];
                if (n < 3) {
                    ++n;
                    --extra;
                }
            }
            for (int s = 0; s < 11; ++s) {
                Subject subject;
                subject.computer = s < 4;
                subject.name = subject.computer ? numbered("Comp-", computer[s], 2) : numbered("Subj-", regular[s - 4], 2);
                for (int n = 0; n < lessons[s]; ++n) (random_.unit() < 0.5 ? subject.theoryAim : subject.practiceAim)++;
                const int rooms = subject.theoryAim + subject.practiceAim * (group.split ? 2 : 1);
                subject.teacher = teacherFor(subject.computer, rooms);
                group.subjects.push_back(subject);
            }
            groups_.push_back(std::move(group));
        }
    }

    bool free(const Subject& s, int day, int slot) const {
        const Teacher& t = teachers_[s.teacher];
        return !t.busy[at(day, slot)] && !rooms_[t.room].busy[at(day, slot)];
    }

    void take(const Subject& s, int day, int slot) { takeSlot(s, day, slot, true); }

    void takeSlot(const Subject& s, int day, int slot, bool taken) {
        Teacher& t = teachers_[s.teacher];
        t.busy[at(day, slot)] = taken;
        rooms_[t.room].busy[at(day, slot)] = taken;
    }

    bool theoryDue(const Subject& s, int day) const {
        return s.theory < s.theoryAim && s.practice == 0 && s.usedOnDay != day;
    }
    // Practice only once the theory is all placed, and on a day after its last lesson.
    bool practiceDue(const Subject& s, int day) const {
        return s.practice < s.practiceAim && s.theory == s.theoryAim && s.lastTheoryDay < day && s.usedOnDay != day;
    }

    int left(const Subject& s) const { return s.theoryAim - s.theory + s.practiceAim - s.practice; }

    // The due subject with the most lessons left, free in the slot; -1 when none.
    int pickWhole(Group& group, int day, int slot, bool practiceToo) {
        int best = -1, bestLeft = 0;
        for (int i = 0; i < static_cast<int>(group.subjects.size()); ++i) {
            const Subject& s = group.subjects[i];
            const bool due = theoryDue(s, day) || (practiceToo && practiceDue(s, day));
            if (!due || !free(s, day, slot)) continue;
            const int l = left(s) * 16 + random_.below(16);
            if (best < 0 || l > bestLeft) best = i, bestLeft = l;
        }
        return best;
    }

    void placeWhole(int g, int i, int day, int slot) {
        Subject& s = groups_[g].subjects[i];
        if (theoryDue(s, day)) {
            ++s.theory;
            s.lastTheoryDay = day;
        } else {
            ++s.practice;
        }
        s.usedOnDay = day;
        take(s, day, slot);
        placed_.push_back({g, day, slot, i, schedule::Audience::WholeGroup});
    }

    // Two practice subjects whose teachers and rooms are all free in both slots.
    bool pickPair(Group& group, int day, int slot, int& first, int& second) {
        std::vector<int> due;
        for (int i = 0; i < static_cast<int>(group.subjects.size()); ++i) {
            const Subject& s = group.subjects[i];
            if (practiceDue(s, day) && free(s, day, slot) && free(s, day, slot + 1)) due.push_back(i);
        }
        random_.shuffle(due);
        std::stable_sort(due.begin(), due.end(), [&](int a, int b) { return left(group.subjects[a]) > left(group.subjects[b]); });
        for (std::size_t a = 0; a < due.size(); ++a)
            for (std::size_t b = a + 1; b < due.size(); ++b) {
                const Teacher& ta = teachers_[group.subjects[due[a]].teacher];
                const Teacher& tb = teachers_[group.subjects[due[b]].teacher];
                if (due[a] == due[b] || &ta == &tb || ta.room == tb.room) continue;
                first = due[a];
                second = due[b];
                return true;
            }
        return false;
    }

    void placePair(int g, int first, int second, int day, int slot) {
        using schedule::Audience;
        for (int i : {first, second}) {
            Subject& s = groups_[g].subjects[i];
            ++s.practice;
            s.usedOnDay = day;
            take(s, day, slot);
            take(s, day, slot + 1);
        }
        placed_.push_back({g, day, slot, first, Audience::SubgroupA});
        placed_.push_back({g, day, slot, second, Audience::SubgroupB});
        placed_.push_back({g, day, slot + 1, second, Audience::SubgroupA});
        placed_.push_back({g, day, slot + 1, first, Audience::SubgroupB});
    }

    int lessonsLeft(const Group& group) const {
        int n = 0;
        for (const Subject& s : group.subjects) n += left(s);
        return n;
    }

    // Every start of the day's block is tried and the fullest block kept: a start that runs into
    // busy teachers early would otherwise cut the group's day short.
    void fillDay(int g, int day) {
        const int starts = day == 2 || day == 5 ? 2 : 5;  // a block of three still fits after the start
        std::vector<int> order(static_cast<std::size_t>(starts));
        for (int s = 0; s < starts; ++s) order[s] = s;
        random_.shuffle(order);
        const std::vector<Subject> before = groups_[g].subjects;
        const std::size_t mark = placed_.size();
        std::vector<Placed> best;
        std::vector<Subject> bestSubjects = before;
        for (int start : order) {
            fillBlock(g, day, start);
            if (placed_.size() - mark > best.size()) {
                best.assign(placed_.begin() + static_cast<std::ptrdiff_t>(mark), placed_.end());
                bestSubjects = groups_[g].subjects;
            }
            undo(g, mark, before);
        }
        for (const Placed& p : best) {
            takeSlot(groups_[g].subjects[p.subject], p.day, p.slot, true);
            placed_.push_back(p);
        }
        groups_[g].subjects = std::move(bestSubjects);
    }

    void undo(int g, std::size_t mark, const std::vector<Subject>& before) {
        for (std::size_t i = mark; i < placed_.size(); ++i)
            takeSlot(groups_[g].subjects[placed_[i].subject], placed_[i].day, placed_[i].slot, false);
        placed_.resize(mark);
        groups_[g].subjects = before;
    }

    void fillBlock(int g, int day, int slot) {
        Group& group = groups_[g];
        const int daysLeft = Days - day;
        const int want = std::min(MaxADay, (lessonsLeft(group) + daysLeft - 1) / daysLeft);
        int today = 0;
        for (; slot < Slots && today < want; ++slot) {
            if (!usable(day, slot)) {
                if (today > 0) break;
                continue;
            }
            bool done = false;
            if (!group.split) {
                const int i = pickWhole(group, day, slot, true);
                if (i >= 0) placeWhole(g, i, day, slot), ++today, done = true;
            } else {
                // Theory and pairs of practice in random turns, so both get their share of the days.
                const bool pairFirst = random_.below(2) == 0;
                for (int turn = 0; turn < 2 && !done; ++turn) {
                    if ((turn == 0) == pairFirst) {
                        int first = 0, second = 0;
                        if (today + 2 <= want && slot + 1 < Slots && usable(day, slot + 1) &&
                            pickPair(group, day, slot, first, second)) {
                            placePair(g, first, second, day, slot);
                            today += 2;
                            ++slot;  // the pair holds the next slot too
                            done = true;
                        }
                    } else {
                        const int i = pickWhole(group, day, slot, false);
                        if (i >= 0) placeWhole(g, i, day, slot), ++today, done = true;
                    }
                }
            }
            if (!done && today > 0) break;  // a block never has a gap: the day ends here
        }
    }

    College readOff() {
        College college;
        for (const Teacher& t : teachers_) {
            const Room& r = rooms_[t.room];
            college.teachers[t.name] = schedule::Teacher{t.name, {schedule::Cabinet{r.name, r.computer}}};
        }
        for (const Group& group : groups_) {
            schedule::Group out{group.name, static_cast<std::uint64_t>(group.quantity), {}};
            for (const Subject& s : group.subjects) {
                if (s.theory + s.practice == 0) continue;
                schedule::Subject subject;
                subject.Name = s.name;
                subject.IsComputer = s.computer;
                subject.Teacher = teachers_[s.teacher].name;
                subject.SaveWeek = static_cast<std::uint64_t>(s.theory + s.practice);
                subject.Lessons.Theory = static_cast<std::uint64_t>(s.theory);
                subject.Lessons.Practice = {static_cast<std::uint64_t>(s.practice), static_cast<std::uint64_t>(s.practice)};
                subject.Lessons.Week = {subject.SaveWeek, subject.SaveWeek};
                out.Subjects.emplace(s.name, std::move(subject));
            }
            college.groups.emplace(group.name, std::move(out));
        }
        // Generate's form: every group on every day, sorted by name (the names are zero-padded, so
        // the order of groups_ is already that), eleven rows, Sunday last and empty.
        college.week.resize(7);
        for (int d = 0; d < 7; ++d) {
            const auto dayNumber = static_cast<schedule::DayType>(d < Days ? d + 1 : 0);
            for (const Group& group : groups_)
                college.week[d].push_back(schedule::Schedule{dayNumber, group.name, std::vector<schedule::Row>(schedule::SlotsPerDay)});
        }
        for (const Placed& p : placed_) {
            const Subject& s = groups_[p.group].subjects[p.subject];
            const Teacher& t = teachers_[s.teacher];
            schedule::Row& row = college.week[p.day][p.group].Table[p.slot];
            for (std::size_t half = 0; half < 2; ++half) {
                if (p.who != schedule::Audience::WholeGroup && schedule::rowIndex(p.who) != half) continue;
                row.Subject[half] = s.name;
                row.Teacher[half] = t.name;
                row.Cabinet[half] = rooms_[t.room].name;
            }
        }
        return college;
    }

    Random random_;
    std::vector<Room> rooms_;
    std::vector<Teacher> teachers_;
    std::vector<Group> groups_;
    std::vector<Placed> placed_;
};

}  // namespace

College plantedCollege(int groups, std::uint64_t seed, double tightness) {
    return Builder(std::max(0, groups), seed, tightness).build();
}

}  // namespace planted
