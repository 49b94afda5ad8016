// The planted week is built day by day, Monday first, group by group in a random order each day.
// A group's day is one block of up to three consecutive slots in which every student of the group
// sits a lesson at every slot, so no part of it has a gap and every part's day is the block's
// length. Each slot of the block, or pair of slots, holds one of:
//   - a whole-group lesson of one of the group's subjects (theory; practice too if it is not split);
//   - for a split group, a swapped pair of practice over two slots (A has s then u, B u then s);
//   - for a group with brigades, the three brigades at once, each with its own row's lesson;
//   - a whole-group lesson two pairs long of the group's two-pair row.
// A lesson's teacher and room are free for all its pairs, the teacher is not away that day, and a
// group sees a subject at most once a day (a half its practice at most once). Whatever the greedy
// fill places is the load; the rules are read off the week it made.

#include "ruled_college.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "planted_random.hpp"

namespace planted {
namespace {

using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;

constexpr int Days = 6;   // Monday .. Saturday, counted from 0 here
constexpr int Slots = 7;  // FET's periods: the week stays in slots 0 to 6
constexpr int MaxADay = 3;
constexpr int SlotsADay = 11;  // a whole day away is every slot of the saved week's day
const char* const Brigades[] = {"Б1", "Б2", "Б3"};

// Wednesday and Saturday break over slots 4 and 5; their blocks stay in slots 0 to 3.
bool usable(int day, int slot) { return slot >= 0 && slot < ((day == 2 || day == 5) ? 4 : Slots); }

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
    int load = 0;
    int away = -1;  // the day they never teach, or -1
    Busy busy{};
};

enum class RowKind { Subject, TwoPairs, Brigade };

struct Row {
    RowKind kind = RowKind::Subject;
    std::string name, part;  // part: a brigade's, "" otherwise
    bool computer = false;
    int teacher = 0;
    int theoryAim = 0, practiceAim = 0;  // a TwoPairs or Brigade row's lessons are its theoryAim
    int theory = 0, practice = 0;
    int lastTheoryDay = -1;
    int usedOnDay = -1;
};

struct Group {
    std::string name;
    int quantity = 0;
    bool split = false, brigades = false;
    std::vector<Row> rows;
};

struct Placed {
    int group, day, slot, row, length;
    std::string part;
};

std::string numbered(const char* prefix, int n, int width) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

class Builder {
public:
    Builder(int groups, std::uint64_t seed, double tightness)
        : random_(seed * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(groups) * 31 + 7) {
        makeStaff(groups, tightness);
        makeGroups(groups);
    }

    RuledCollege build() {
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
        int teachers = static_cast<int>(std::lround(groups * 1.5 * (1.0 - tightness / 3.0)));
        teachers = std::max(12, teachers + (teachers & 1));
        const int rooms = teachers / 2;
        for (int r = 0; r < rooms; ++r) rooms_.push_back(Room{numbered("R", r + 1, 3), r % 3 == 0, {}});
        for (int t = 0; t < teachers; ++t) {
            Teacher teacher{numbered("Teacher ruled ", t + 1, 4), t / 2, 0, -1, {}};
            if (t % 3 == 0) teacher.away = random_.below(Days);
            teachers_.push_back(teacher);
        }
    }

    // Among a few teachers of the kind drawn at random, the least loaded one whose room is not in `taken`.
    int teacherFor(bool computer, int aim, const std::vector<int>& taken = {}) {
        int best = -1;
        for (int tries = 0; tries < 4;) {
            const int t = random_.below(static_cast<int>(teachers_.size()));
            const int room = teachers_[t].room;
            if (rooms_[room].computer != computer || std::find(taken.begin(), taken.end(), room) != taken.end()) continue;
            ++tries;
            if (best < 0 || teachers_[t].load < teachers_[best].load) best = t;
        }
        teachers_[best].load += aim;
        return best;
    }

    void makeGroups(int groups) {
        for (int g = 0; g < groups; ++g) {
            Group group;
            group.name = numbered("K", g + 1, 4);
            group.quantity = 15 + random_.below(14);
            group.split = group.quantity > 20;
            group.brigades = g % 4 == 1;
            // Ten rows a group: one two pairs long, three brigades' where there are brigades, the
            // rest subjects of the day placement's kind.
            const int subjects = group.brigades ? 6 : 9;
            std::vector<int> regular(22), computer(11);
            for (int i = 0; i < 22; ++i) regular[i] = i + 1;
            for (int i = 0; i < 11; ++i) computer[i] = i + 1;
            random_.shuffle(regular);
            random_.shuffle(computer);

            Row twoPairs;
            twoPairs.kind = RowKind::TwoPairs;
            twoPairs.name = numbered("Double-", 1 + random_.below(9), 2);
            twoPairs.theoryAim = 1 + random_.below(2);
            twoPairs.teacher = teacherFor(false, 2 * twoPairs.theoryAim);
            group.rows.push_back(twoPairs);
            int week = 18 - 2 * twoPairs.theoryAim;
            if (group.brigades) {
                std::vector<int> rooms;
                for (int b = 0; b < 3; ++b) {
                    Row brigade;
                    brigade.kind = RowKind::Brigade;
                    brigade.part = Brigades[b];
                    brigade.computer = b == 0;
                    brigade.name = numbered(brigade.computer ? "Lab-C" : "Lab-", b + 1, 2);
                    brigade.theoryAim = 2;
                    brigade.teacher = teacherFor(brigade.computer, 2, rooms);
                    rooms.push_back(teachers_[brigade.teacher].room);
                    group.rows.push_back(brigade);
                }
                week -= 2;
            }
            std::vector<int> lessons(static_cast<std::size_t>(subjects), 1);
            for (int extra = week - subjects; extra > 0;) {
                int& n = lessons[static_cast<std::size_t>(random_.below(subjects))];
                if (n < 3) ++n, --extra;
            }
            for (int s = 0; s < subjects; ++s) {
                Row row;
                row.computer = s < subjects / 3;
                row.name = row.computer ? numbered("Comp-", computer[s], 2) : numbered("Subj-", regular[s], 2);
                for (int n = 0; n < lessons[s]; ++n) (random_.unit() < 0.5 ? row.theoryAim : row.practiceAim)++;
                row.teacher = teacherFor(row.computer, row.theoryAim + row.practiceAim * (group.split ? 2 : 1));
                group.rows.push_back(row);
            }
            groups_.push_back(std::move(group));
        }
    }

    bool free(const Row& row, int day, int slot, int length = 1) const {
        const Teacher& t = teachers_[row.teacher];
        if (t.away == day) return false;
        for (int s = slot; s < slot + length; ++s)
            if (!usable(day, s) || t.busy[at(day, s)] || rooms_[t.room].busy[at(day, s)]) return false;
        return true;
    }

    void take(const Row& row, int day, int slot, int length, bool taken) {
        Teacher& t = teachers_[row.teacher];
        for (int s = slot; s < slot + length; ++s) {
            t.busy[at(day, s)] = taken;
            rooms_[t.room].busy[at(day, s)] = taken;
        }
    }

    static bool theoryDue(const Row& r, int day) {
        return r.kind == RowKind::Subject && r.theory < r.theoryAim && r.practice == 0 && r.usedOnDay != day;
    }
    static bool practiceDue(const Row& r, int day) {
        return r.kind == RowKind::Subject && r.practice < r.practiceAim && r.theory == r.theoryAim && r.lastTheoryDay < day &&
               r.usedOnDay != day;
    }
    static bool partDue(const Row& r, int day) { return r.kind != RowKind::Subject && r.theory < r.theoryAim && r.usedOnDay != day; }
    static int left(const Row& r) { return r.theoryAim - r.theory + r.practiceAim - r.practice; }

    void place(int g, int i, int day, int slot, int length, const std::string& part) {
        take(groups_[g].rows[i], day, slot, length, true);
        placed_.push_back({g, day, slot, i, length, part});
    }

    // A whole-group lesson of one pair: the due subject with the most left, free in the slot.
    bool placeWhole(int g, int day, int slot) {
        Group& group = groups_[g];
        int best = -1, bestLeft = 0;
        for (int i = 0; i < static_cast<int>(group.rows.size()); ++i) {
            const Row& r = group.rows[i];
            const bool due = theoryDue(r, day) || (!group.split && practiceDue(r, day));
            if (!due || !free(r, day, slot)) continue;
            const int l = left(r) * 16 + random_.below(16);
            if (best < 0 || l > bestLeft) best = i, bestLeft = l;
        }
        if (best < 0) return false;
        Row& r = group.rows[best];
        if (theoryDue(r, day)) {
            ++r.theory;
            r.lastTheoryDay = day;
        } else {
            ++r.practice;
        }
        r.usedOnDay = day;
        place(g, best, day, slot, 1, "");
        return true;
    }

    bool placeTwoPairs(int g, int day, int slot) {
        for (int i = 0; i < static_cast<int>(groups_[g].rows.size()); ++i) {
            Row& r = groups_[g].rows[i];
            if (r.kind != RowKind::TwoPairs || !partDue(r, day) || !free(r, day, slot, 2)) continue;
            ++r.theory;
            r.usedOnDay = day;
            place(g, i, day, slot, 2, "");
            return true;
        }
        return false;
    }

    bool placeBrigades(int g, int day, int slot) {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(groups_[g].rows.size()); ++i) {
            const Row& r = groups_[g].rows[i];
            if (r.kind != RowKind::Brigade) continue;
            if (!partDue(r, day) || !free(r, day, slot)) return false;
            rows.push_back(i);
        }
        if (rows.size() != 3) return false;
        // The three teachers are different and so are their rooms (teacherFor saw to the rooms).
        for (int i : rows) {
            Row& r = groups_[g].rows[i];
            ++r.theory;
            r.usedOnDay = day;
            place(g, i, day, slot, 1, r.part);
        }
        return true;
    }

    // Two practice subjects whose teachers and rooms are free in both slots, swapped between the halves.
    bool placePair(int g, int day, int slot) {
        Group& group = groups_[g];
        std::vector<int> due;
        for (int i = 0; i < static_cast<int>(group.rows.size()); ++i) {
            const Row& r = group.rows[i];
            if (practiceDue(r, day) && free(r, day, slot, 2)) due.push_back(i);
        }
        random_.shuffle(due);
        std::stable_sort(due.begin(), due.end(), [&](int a, int b) { return left(group.rows[a]) > left(group.rows[b]); });
        for (std::size_t a = 0; a < due.size(); ++a)
            for (std::size_t b = a + 1; b < due.size(); ++b) {
                const Teacher& ta = teachers_[group.rows[due[a]].teacher];
                const Teacher& tb = teachers_[group.rows[due[b]].teacher];
                if (&ta == &tb || ta.room == tb.room) continue;
                const int first = due[a], second = due[b];
                for (int i : {first, second}) {
                    ++group.rows[i].practice;
                    group.rows[i].usedOnDay = day;
                }
                place(g, first, day, slot, 1, "A");
                place(g, second, day, slot, 1, "B");
                place(g, second, day, slot + 1, 1, "A");
                place(g, first, day, slot + 1, 1, "B");
                return true;
            }
        return false;
    }

    int lessonsLeft(const Group& group) const {
        int n = 0;
        for (const Row& r : group.rows) n += left(r) * (r.kind == RowKind::TwoPairs ? 2 : 1);
        return n;
    }

    // Every start of the day's block is tried and the fullest block kept.
    void fillDay(int g, int day) {
        const int starts = day == 2 || day == 5 ? 2 : 5;
        std::vector<int> order(static_cast<std::size_t>(starts));
        for (int s = 0; s < starts; ++s) order[s] = s;
        random_.shuffle(order);
        const std::vector<Row> before = groups_[g].rows;
        const std::size_t mark = placed_.size();
        std::vector<Placed> best;
        int bestPairs = 0;
        std::vector<Row> bestRows = before;
        for (int start : order) {
            const int pairs = fillBlock(g, day, start);
            if (pairs > bestPairs) {
                bestPairs = pairs;
                best.assign(placed_.begin() + static_cast<std::ptrdiff_t>(mark), placed_.end());
                bestRows = groups_[g].rows;
            }
            undo(g, mark, before);
        }
        for (const Placed& p : best) take(groups_[g].rows[p.row], p.day, p.slot, p.length, true);
        placed_.insert(placed_.end(), best.begin(), best.end());
        groups_[g].rows = std::move(bestRows);
    }

    void undo(int g, std::size_t mark, const std::vector<Row>& before) {
        for (std::size_t i = mark; i < placed_.size(); ++i)
            take(groups_[g].rows[placed_[i].row], placed_[i].day, placed_[i].slot, placed_[i].length, false);
        placed_.resize(mark);
        groups_[g].rows = before;
    }

    // Fills the block from `slot`; answers its length in pairs.
    int fillBlock(int g, int day, int slot) {
        const Group& group = groups_[g];
        const int daysLeft = Days - day;
        const int want = std::min(MaxADay, (lessonsLeft(group) + daysLeft - 1) / daysLeft);
        int today = 0;
        for (; slot < Slots && today < want; ++slot) {
            if (!usable(day, slot)) {
                if (today > 0) break;
                continue;
            }
            // The kinds of lesson in a random order, so that each gets its share of the days.
            std::vector<int> kinds{0, 1, 2, 3};
            random_.shuffle(kinds);
            int took = 0;
            for (const int kind : kinds) {
                const bool two = today + 2 <= want;
                if (kind == 0 && two && placeTwoPairs(g, day, slot)) took = 2;
                else if (kind == 1 && two && group.split && placePair(g, day, slot)) took = 2;
                else if (kind == 2 && group.brigades && placeBrigades(g, day, slot)) took = 1;
                else if (kind == 3 && placeWhole(g, day, slot)) took = 1;
                if (took > 0) break;
            }
            if (took == 0) {
                if (today > 0) break;  // a block never has a gap: the day ends here
                continue;
            }
            today += took;
            slot += took - 1;
        }
        return today;
    }

    RuledCollege readOff() {
        RuledCollege college;
        for (const Teacher& t : teachers_) {
            const Room& r = rooms_[t.room];
            college.teachers[t.name] = schedule::Teacher{t.name, {schedule::Cabinet{r.name, r.computer}}};
        }
        for (const Group& group : groups_) {
            schedule::Group out{group.name, static_cast<std::uint64_t>(group.quantity), {}};
            for (const Row& r : group.rows) {
                const std::string& teacher = teachers_[r.teacher].name;
                if (r.kind != RowKind::Subject) {
                    if (r.theory == 0) continue;
                    schedule::PartLesson lesson;
                    lesson.group = group.name;
                    lesson.part = r.part;
                    lesson.subject = r.name;
                    lesson.teacher = teacher;
                    lesson.computerRoom = r.computer;
                    lesson.students = static_cast<std::uint64_t>(r.kind == RowKind::Brigade ? (group.quantity + 2) / 3 : group.quantity);
                    lesson.lessons = static_cast<std::uint64_t>(r.theory);
                    lesson.length = r.kind == RowKind::TwoPairs ? 2 : 1;
                    college.partLessons.push_back(lesson);
                    continue;
                }
                if (r.theory + r.practice == 0) continue;
                schedule::Subject subject;
                subject.Name = r.name;
                subject.IsComputer = r.computer;
                subject.Teacher = teacher;
                subject.SaveWeek = static_cast<std::uint64_t>(r.theory + r.practice);
                subject.Lessons.Theory = static_cast<std::uint64_t>(r.theory);
                subject.Lessons.Practice = {static_cast<std::uint64_t>(r.practice), static_cast<std::uint64_t>(r.practice)};
                subject.Lessons.Week = {subject.SaveWeek, subject.SaveWeek};
                out.Subjects.emplace(r.name, std::move(subject));
            }
            college.groups.emplace(group.name, std::move(out));
            if (group.brigades) college.divisions.push_back({group.name, {{Brigades[0], Brigades[1], Brigades[2]}}});
        }

        std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.day, a.slot, a.group, a.part) < std::tie(b.day, b.slot, b.group, b.part);
        });
        std::map<std::pair<int, int>, int> teacherPairs;  // (teacher, day) → pairs
        std::map<std::pair<int, int>, std::set<int>> groupSlots;  // (group, day) → slots taken
        for (const Placed& p : placed_) {
            const Row& r = groups_[p.group].rows[p.row];
            const Teacher& t = teachers_[r.teacher];
            college.week.push_back({p.day + 1, p.slot, p.length, groups_[p.group].name, p.part, r.name, {t.name}, rooms_[t.room].name});
            teacherPairs[{r.teacher, p.day}] += p.length;
            for (int s = p.slot; s < p.slot + p.length; ++s) groupSlots[{p.group, p.day}].insert(s);
        }

        const auto rule = [](CollegeKind kind) {
            CollegeRule r;
            r.kind = kind;
            return r;
        };
        for (int t = 0; t < static_cast<int>(teachers_.size()); ++t) {
            const Teacher& teacher = teachers_[t];
            if (teacher.away >= 0) {
                CollegeRule away = rule(CollegeKind::TeacherUnavailable);
                away.teacher = teacher.name;
                for (int s = 0; s < SlotsADay; ++s) away.slots.push_back({teacher.away + 1, s});
                college.rules.push_back(std::move(away));
            }
            int busiest = 0;
            for (int d = 0; d < Days; ++d) {
                const auto pairs = teacherPairs.find({t, d});
                if (pairs != teacherPairs.end()) busiest = std::max(busiest, pairs->second);
            }
            if (busiest == 0) continue;
            CollegeRule most = rule(CollegeKind::TeacherMaxPerDay);
            most.teacher = teacher.name;
            most.figure = static_cast<std::uint64_t>(busiest);
            college.rules.push_back(std::move(most));
        }
        for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
            CollegeRule apart = rule(CollegeKind::SubjectDaysApart);
            apart.group = groups_[g].name;
            apart.figure = 1;
            college.rules.push_back(std::move(apart));
            std::size_t busiest = 0;
            for (int d = 0; d < Days; ++d) {
                const auto slots = groupSlots.find({g, d});
                if (slots != groupSlots.end()) busiest = std::max(busiest, slots->second.size());
            }
            CollegeRule most = rule(CollegeKind::GroupMaxPerDay);
            most.group = groups_[g].name;
            most.figure = std::max<std::uint64_t>(1, busiest);
            college.rules.push_back(std::move(most));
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

RuledCollege ruledCollege(int groups, std::uint64_t seed, double tightness) {
    return Builder(std::max(0, groups), seed, tightness).build();
}

schedule::WeekList emptyWeek(const schedule::GroupMap& groups) {
    schedule::WeekList week(schedule::DaysInWeekList);
    for (std::size_t d = 0; d < week.size(); ++d)
        for (const auto& [name, group] : groups)
            week[d].push_back({static_cast<schedule::DayType>(d < Days ? d + 1 : 0), name, std::vector<schedule::Row>(schedule::SlotsPerDay)});
    return week;
}

}  // namespace planted
