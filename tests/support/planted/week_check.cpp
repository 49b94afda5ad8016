/*
 * Reads a week's tables into indexes of who teaches when, which room is used when and what a group
 * half attends, then tests the rules against them. What a single row shows, such as a forbidden
 * slot or a wrong teacher, is reported while reading; clashes, gaps, quotas and the order of
 * theory and practice need the whole week and wait until the last table is in. A breach does not
 * stop the check, so one lesson can yield several violations. An empty result means that no tested
 * rule was broken.
 */
#include "week_check.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace planted {
namespace {

using schedule::Audience;

const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Indexes past Sunday still get a readable name counted from one, so index 7 gives "day 8" instead
// of reading beyond the array.
std::string dayName(std::size_t index) { return index < 7 ? DayNames[index] : "day " + std::to_string(index + 1); }
std::string when(std::size_t day, std::size_t slot) { return dayName(day) + " slot " + std::to_string(slot); }

// Index 0 is Monday; Sunday (6) and anything after it hold no lessons.
bool slotAllowed(std::size_t day, std::size_t slot) {
    if (slot >= schedule::SlotsPerDay || day >= 6) return false;
    if (day == 2 || day == 5) return slot != 4 && slot != 5;
    return slot <= 6;
}

// A lesson as one group half attends it. A whole-group lesson of a split group is stored once per
// half, because with double staffing the halves may sit in different rooms and computerRoom can
// differ.
struct Lesson {
    std::size_t day, slot;
    std::string subject;
    bool whole;
    bool computerRoom;  // the half's room of the lesson
};

// A group half: 0 is A, 1 is B; an unsplit group has only half 0, standing for the whole group.
using HalfKey = std::pair<std::string, int>;
using SlotKey = std::tuple<std::string, std::size_t, std::size_t>;  // name, day, slot

// Serves a single run: the indexes are not cleared and the violations are moved out at the end. It
// keeps references to its arguments, which must outlive it.
class Checker {
public:
    Checker(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers, const CheckOptions& options)
        : groups_(groups), teachers_(teachers), options_(options) {}

    std::vector<Violation> run(const schedule::WeekList& week) {
        for (std::size_t d = 0; d < week.size(); ++d) {
            std::set<std::string> listed;
            for (const schedule::Schedule& table : week[d]) {
                // A repeated table is reported but still read, so its lessons count towards
                // clashes, daily limits and quotas like any others.
                if (!listed.insert(table.Group).second)
                    add(Rule::SubgroupClash, table.Group + " is listed twice on " + dayName(d));
                readTable(d, table);
            }
        }
        // From here on the indexes must be complete, since a clash or a quota may involve tables
        // from anywhere in the week.
        clashes(teacherUse_, Rule::TeacherClash, "teacher");
        clashes(roomUse_, Rule::RoomClash, "room");
        for (auto& [key, lessons] : halves_) checkHalf(key, lessons);
        return std::move(found_);
    }

private:
    void add(Rule rule, std::string text) { found_.push_back({rule, std::move(text)}); }

    void readTable(std::size_t d, const schedule::Schedule& table) {
        const auto group = groups_.find(table.Group);
        for (std::size_t r = 0; r < table.Table.size(); ++r) {
            const schedule::Row& row = table.Table[r];
            // The subject alone decides whether a half is filled; a teacher or room without a
            // subject makes no lesson.
            const bool a = !row.Subject[0].empty(), b = !row.Subject[1].empty();
            if (!a && !b) continue;
            const std::string where = table.Group + " on " + when(d, r);
            // Without the group there are no subjects or counters to compare with, so the row is
            // left out of all the indexes, those for clashes included.
            if (group == groups_.end()) {
                add(Rule::UnknownGroup, "a lesson of " + where + ", a group the college does not have");
                continue;
            }
            if (!slotAllowed(d, r)) add(Rule::ForbiddenSlot, "a lesson of " + where + ", a slot without lessons that day");
            // Only the subjects are compared. If teacher or room differ between the halves it is
            // still one whole-group lesson, and readLesson checks the second half's staffing.
            if (a && b && row.Subject[0] == row.Subject[1]) {
                readLesson(group->second, d, r, row, Audience::WholeGroup, where);
            } else {
                if (a) readLesson(group->second, d, r, row, Audience::SubgroupA, where);
                if (b) readLesson(group->second, d, r, row, Audience::SubgroupB, where);
            }
        }
    }

    void readLesson(const schedule::Group& group, std::size_t d, std::size_t r, const schedule::Row& row, Audience who,
                    const std::string& where) {
        const bool whole = who == Audience::WholeGroup;
        const std::size_t half = whole ? 0 : schedule::rowIndex(who);
        const std::string& name = row.Subject[half];
        // The split starts above 20: a group of 20 has one half, a group of 21 has two.
        const bool split = group.Quantity > 20;
        if (!whole && !split)
            add(Rule::SubgroupOfUnsplitGroup, "a subgroup lesson of " + name + " for " + where + ", a group of " +
                                                  std::to_string(group.Quantity) + " that is not split");
        const auto subject = group.Subjects.find(name);
        bool computer[2] = {false, false};
        // With an unknown subject there is no expected teacher, so seat is not called and the
        // clash indexes get nothing. The lesson still reaches halves_ below and counts for the
        // daily limit and for gaps.
        if (subject == group.Subjects.end()) {
            add(Rule::UnknownSubject, name + " for " + where + ", a subject the group does not have");
        } else {
            // Both flags start from the first seat, as the halves normally share a room; only a
            // double-staffed lesson replaces the second.
            computer[0] = computer[1] = seat(subject->second, d, r, row, half, /*second=*/false, where);
            // The second seat is recorded only if it differs. Recording the same teacher and room
            // twice would make an ordinary whole-group lesson clash with itself.
            if (whole && (row.Teacher[1] != row.Teacher[0] || row.Cabinet[1] != row.Cabinet[0]))
                computer[1] = seat(subject->second, d, r, row, 1, /*second=*/true, where);
        }
        const Lesson lesson{d, r, name, whole, computer[0]};
        if (whole) {
            halves_[{group.Name, 0}].push_back(lesson);
            if (split) halves_[{group.Name, 1}].push_back(Lesson{d, r, name, whole, computer[1]});
        } else {
            // A subgroup lesson of an unsplit group goes under half 0, the only key such a group
            // has, whichever column it stood in.
            halves_[{group.Name, split ? static_cast<int>(half) : 0}].push_back(lesson);
        }
    }

    // The teacher and room of one half of the row; `second` is half B of a double-staffed lesson.
    // Answers whether the room is a computer room.
    bool seat(const schedule::Subject& subject, std::size_t d, std::size_t r, const schedule::Row& row, std::size_t half,
              bool second, const std::string& where) {
        const std::string& teacher = row.Teacher[half];
        const std::string& room = row.Cabinet[half];
        const std::string& expected = second ? subject.Teacher2 : subject.Teacher;
        // A second seat needs a named Teacher2 other than Teacher. If Teacher2 is empty, an empty
        // teacher in the row would match it, yet is still reported.
        if (teacher != expected || (second && (expected.empty() || expected == subject.Teacher)))
            add(Rule::NotTheSubjectsTeacher, subject.Name + " for " + where + " taught by \"" + teacher + "\", not by \"" +
                                                 expected + "\"");
        // The index takes the names found in the row, not the expected ones, so a wrongly assigned
        // teacher is still checked for clashes.
        teacherUse_[{teacher, d, r}].push_back(where);
        roomUse_[{room, d, r}].push_back(where);
        const schedule::Cabinet* cabinet = teachersRoom(teacher, room);
        if (!cabinet)
            add(Rule::NotTheTeachersRoom, subject.Name + " for " + where + " in room \"" + room + "\", not one of " +
                                              teacher + "'s");
        // An unmatched room counts as no computer room, so computer practice there is reported for
        // that as well.
        return cabinet && cabinet->IsComputer;
    }

    // The teacher's own rooms are searched before the pool, so if both hold the name, the
    // teacher's entry decides IsComputer. The result points into the maps and is null when neither
    // has the room.
    const schedule::Cabinet* teachersRoom(const std::string& teacher, const std::string& room) const {
        const auto t = teachers_.find(teacher);
        if (t != teachers_.end())
            for (const schedule::Cabinet& c : t->second.Cabinets)
                if (c.Name == room) return &c;
        if (options_.pool) {
            const auto p = options_.pool->find(room);
            if (p != options_.pool->end()) return &p->second;
        }
        return nullptr;
    }

    // Gives one violation per name and slot, however many lessons meet there, with all of them
    // listed in the text.
    void clashes(const std::map<SlotKey, std::vector<std::string>>& use, Rule rule, const char* what) {
        for (const auto& [key, lessons] : use) {
            if (lessons.size() < 2) continue;
            std::string text = std::string(what) + " \"" + std::get<0>(key) + "\" in " + std::to_string(lessons.size()) +
                               " lessons on " + when(std::get<1>(key), std::get<2>(key)) + ":";
            for (const std::string& l : lessons) text += " " + l + ";";
            add(rule, text);
        }
    }

    void checkHalf(const HalfKey& key, std::vector<Lesson>& lessons) {
        // halves_ is keyed by the group's Name, so this lookup relies on Name being equal to the
        // group's key in the map.
        const schedule::Group& group = groups_.at(key.first);
        const bool split = group.Quantity > 20;
        const std::string who = key.first + (split ? (key.second == 0 ? " A" : " B") : "");
        // The steps below rely on this order: first and last slot of a day, the first theory
        // lessons of an unsplit group, and neighbours on the same day.
        std::sort(lessons.begin(), lessons.end(),
                  [](const Lesson& x, const Lesson& y) { return std::tie(x.day, x.slot) < std::tie(y.day, y.slot); });

        std::map<std::size_t, std::vector<std::size_t>> byDay;
        for (const Lesson& l : lessons) byDay[l.day].push_back(l.slot);
        for (const auto& [day, slots] : byDay) {
            if (slots.size() > 3)
                add(Rule::MoreThanThree, who + " has " + std::to_string(slots.size()) + " lessons on " + dayName(day));
            // Slots 1, 2 and 4 span 4 - 1 + 1 = 4 places but number 3, so there is a gap; slots 1,
            // 2 and 3 span 3 and pass.
            if (slots.back() - slots.front() + 1 != slots.size())
                add(Rule::Gap, who + " has a gap between slots " + std::to_string(slots.front()) + " and " +
                                   std::to_string(slots.back()) + " on " + dayName(day));
        }

        // The pointers stay valid because lessons is not changed after the sort.
        std::map<std::string, std::vector<const Lesson*>> bySubject;
        for (const Lesson& l : lessons) bySubject[l.subject].push_back(&l);
        for (const auto& [name, list] : bySubject) {
            const auto subject = group.Subjects.find(name);
            // Already reported by readLesson, and there are no counters to check against.
            if (subject == group.Subjects.end()) continue;
            checkSubject(who, subject->second, list, split, key.second);
        }
    }

    void checkSubject(const std::string& who, const schedule::Subject& subject, const std::vector<const Lesson*>& list,
                      bool split, int half) {
        const schedule::Lessons& asked = subject.Lessons;
        std::vector<const Lesson*> theory, practice;
        if (split) {
            for (const Lesson* l : list) (l->whole ? theory : practice).push_back(l);
        } else {
            // With Theory 2 and five lessons, the first two become theory and the other three
            // practice. Theory cannot exceed its quota here; any surplus shows up as practice.
            for (const Lesson* l : list) (theory.size() < asked.Theory ? theory : practice).push_back(l);
        }
        const std::uint64_t practiceAsked = half == 0 ? asked.Practice.A : asked.Practice.B;
        const std::uint64_t weekAsked = half == 0 ? asked.Week.A : asked.Week.B;
        const std::string of = subject.Name + " for " + who;
        if (theory.size() > asked.Theory)
            add(Rule::QuotaExceeded, of + ": " + std::to_string(theory.size()) + " theory lessons of " +
                                         std::to_string(asked.Theory) + " asked");
        if (practice.size() > practiceAsked)
            add(Rule::QuotaExceeded, of + ": " + std::to_string(practice.size()) + " practice lessons of " +
                                         std::to_string(practiceAsked) + " asked");
        // The week's total is a separate counter, so it can be exceeded even when theory and
        // practice each keep to theirs.
        if (list.size() > weekAsked)
            add(Rule::QuotaExceeded, of + ": " + std::to_string(list.size()) + " lessons of a week's " +
                                         std::to_string(weekAsked));
        std::size_t lastTheory = 0;
        for (const Lesson* l : theory) lastTheory = std::max(lastTheory, l->day);
        for (const Lesson* l : practice) {
            // Practice must fall on a later day than the last theory. With theory on days 0 and 2,
            // practice on day 2 is a breach and on day 3 is not.
            if (!theory.empty() && l->day <= lastTheory)
                add(Rule::PracticeBeforeTheoryEnds, of + ": practice on " + dayName(l->day) + ", theory still on " +
                                                        dayName(lastTheory));
            if (subject.IsComputer && !l->computerRoom)
                add(Rule::ComputerPracticeOutside, of + ": computer practice on " + when(l->day, l->slot) +
                                                       " outside a computer room");
        }
        // Comparing neighbours is enough in a sorted list; three lessons on one day give two
        // violations.
        if (options_.subjectOnceADay)
            for (std::size_t i = 1; i < list.size(); ++i)
                if (list[i]->day == list[i - 1]->day)
                    add(Rule::SubjectTwiceADay, of + ": more than one lesson on " + dayName(list[i]->day));
    }

    const schedule::GroupMap& groups_;
    const schedule::TeacherMap& teachers_;
    const CheckOptions& options_;
    std::map<HalfKey, std::vector<Lesson>> halves_;
    std::map<SlotKey, std::vector<std::string>> teacherUse_, roomUse_;
    std::vector<Violation> found_;
};

}  // namespace

std::vector<Violation> checkWeek(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers,
                                 const schedule::WeekList& week, const CheckOptions& options) {
    // The checker lives only within this expression, so its reference to a defaulted options
    // argument does not dangle.
    return Checker(groups, teachers, options).run(week);
}

const char* ruleName(Rule rule) {
    switch (rule) {
        case Rule::TeacherClash: return "teacher clash";
        case Rule::RoomClash: return "room clash";
        case Rule::SubgroupClash: return "subgroup clash";
        case Rule::MoreThanThree: return "more than three a day";
        case Rule::Gap: return "gap";
        case Rule::ForbiddenSlot: return "forbidden slot";
        case Rule::PracticeBeforeTheoryEnds: return "practice not after theory";
        case Rule::ComputerPracticeOutside: return "computer practice outside a computer room";
        case Rule::NotTheTeachersRoom: return "room not the teacher's";
        case Rule::QuotaExceeded: return "quota exceeded";
        case Rule::UnknownSubject: return "subject the group does not have";
        case Rule::UnknownGroup: return "unknown group";
        case Rule::NotTheSubjectsTeacher: return "not the subject's teacher";
        case Rule::SubgroupOfUnsplitGroup: return "subgroup lesson of an unsplit group";
        case Rule::SubjectTwiceADay: return "subject twice a day";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new rule has no name here.
    return "?";
}

}  // namespace planted
