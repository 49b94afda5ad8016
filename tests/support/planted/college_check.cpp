/*
 * Judges one week of lessons against a college's load and its hard rules, and returns what it
 * breaks as a list of findings with the counts of lessons asked and held. The college is first
 * turned into group shapes (divisions and their parts) and load rows keyed by group, part and
 * subject. The lessons are then read one by one into per-slot use maps and into their rows, and
 * the later passes look for clashes, quota and order faults, student days and broken rules in what
 * was gathered. Those passes refer to lessons by index into the joined week, so that week must
 * stay unchanged while they run.
 */
#include "college_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace planted {
namespace {

using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;
using schedule::rules::PlacedLesson;

const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Days count from 1, so the range test keeps the index inside the table. A day outside the week
// still gets a printable text, such as "day 7", because findings about it have to be worded.
std::string dayName(int day) { return day >= 1 && day <= 6 ? DayNames[day - 1] : "day " + std::to_string(day); }
std::string when(int day, int slot) { return dayName(day) + " slot " + std::to_string(slot); }

// The office's week, stated here again rather than asked of the rules the generator keeps: the
// short days end after slot 6, Wednesday and Saturday break over slots 4 and 5 and run to 10.
bool open(int day, int slot) {
    if (day < 1 || day > 6 || slot < 0 || slot > 10) return false;
    if (day == 3 || day == 6) return slot != 4 && slot != 5;
    return slot <= 6;
}

constexpr std::uint64_t DefaultDailyLimit = 3;

// A group's parts: which division each belongs to and its place in it. Division 0 is the halves
// when the group splits; the declared divisions follow.
struct GroupShape {
    // Set for groups the college lists. A division declared for some other group also creates a
    // shape, and that one stays false.
    bool known = false;
    std::vector<std::vector<std::string>> divisions;
    std::map<std::string, std::pair<std::size_t, std::size_t>> parts;  // part → (division, index)

    // The empty name stands for the whole group. Call this before share() or holds(): both look
    // names up with at(), which throws on an unknown part.
    bool has(const std::string& part) const { return part.empty() || parts.count(part); }
    // Two different parts of one division are disjoint, so they may sit lessons at the same time.
    // Parts of different divisions are taken to have students in common: half A and a part of a
    // declared division overlap.
    bool share(const std::string& a, const std::string& b) const {
        if (a.empty() || b.empty() || a == b) return true;
        return parts.at(a).first != parts.at(b).first;
    }
    // The students who sit all the same lessons: one part of every division.
    std::vector<std::vector<std::size_t>> atoms() const {
        // Starting from one empty atom makes a group without divisions yield one set of students.
        // Each division then multiplies the count: halves A and B with a division of three parts
        // give 2 x 3 = 6 atoms.
        std::vector<std::vector<std::size_t>> out{{}};
        for (const auto& division : divisions) {
            std::vector<std::vector<std::size_t>> next;
            for (const auto& atom : out)
                for (std::size_t i = 0; i < division.size(); ++i) {
                    next.push_back(atom);
                    next.back().push_back(i);
                }
            out = std::move(next);
        }
        return out;
    }
    // An atom stores one part index per division, in the order of `divisions`. With A and B as
    // division 0, the atom {1, 0} is held by B and not by A.
    bool holds(const std::vector<std::size_t>& atom, const std::string& part) const {
        if (part.empty()) return true;
        const auto [division, index] = parts.at(part);
        return atom[division] == index;
    }
};

// What the load asks of one group part in one subject, together with the lessons of the week that
// were matched to it.
struct LoadRow {
    std::set<std::string> teachers;
    int length = 1;
    // Counted in lessons, not pairs: a lesson two pairs long uses up one.
    std::uint64_t asked = 0;
    bool computer = false;     // every lesson in a computer room
    const schedule::Subject* subject = nullptr;  // a subject of the day placement's kind
    // Indexes into the joined week, filled by read() and complete once all lessons are read.
    std::vector<std::size_t> lessons;
};

using RowKey = std::tuple<std::string, std::string, std::string>;  // group, part, subject
using SlotKey = std::tuple<std::string, int, int>;                 // name, day, slot

std::string partName(const std::string& group, const std::string& part) { return part.empty() ? group : group + " " + part; }

// Good for one run: the use maps, the rows' lessons and the findings pile up in the members and
// are not reset.
class Checker {
public:
    explicit Checker(const RuledCollege& college) : college_(college) {
        for (const auto& [name, group] : college.groups) {
            GroupShape& shape = shapes_[name];
            shape.known = true;
            // A group of 20 stays whole and one of 21 splits. The halves go in before the declared
            // divisions, which makes them division 0.
            if (group.Quantity > 20) shape.divisions.push_back({"A", "B"});
        }
        for (const auto& d : college.divisions)
            for (const auto& parts : d.divisions) shapes_[d.group].divisions.push_back(parts);
        // The name index waits until all divisions are in, since it records each part's final
        // division number and place.
        for (auto& [name, shape] : shapes_)
            for (std::size_t d = 0; d < shape.divisions.size(); ++d)
                for (std::size_t i = 0; i < shape.divisions[d].size(); ++i) shape.parts[shape.divisions[d][i]] = {d, i};

        for (const auto& [name, group] : college.groups)
            for (const auto& [subjectName, s] : group.Subjects) {
                const bool split = group.Quantity > 20;
                const auto row = [&](const std::string& part, std::uint64_t asked, bool computer) {
                    // Creates the row even when nothing is asked, so a lesson beyond a zero count
                    // is reported as over quota and not as having no row.
                    LoadRow& r = rows_[{name, part, subjectName}];
                    r.teachers = {s.Teacher};
                    if (!s.Teacher2.empty()) r.teachers.insert(s.Teacher2);
                    r.asked += asked;
                    r.computer = computer;
                    r.subject = &s;
                };
                // An unsplit group has theory and practice in one row: theory 2 and practice 3 ask
                // 5 lessons here, while a split group's row asks 2 and leaves the practice to the
                // rows of A and B. The computer flag stays off because theory needs no computer
                // room; rowChecks() tests the practice of unsplit groups.
                row("", split ? s.Lessons.Theory : s.Lessons.Theory + s.Lessons.Practice.A, false);
                if (split) {
                    row("A", s.Lessons.Practice.A, s.IsComputer);
                    row("B", s.Lessons.Practice.B, s.IsComputer);
                }
            }
        for (const schedule::PartLesson& p : college.partLessons) {
            // May land on a row the subjects already made. The teachers and counts then add up,
            // while the length is replaced. A row first made here keeps a null subject, which
            // exempts it from the theory-before-practice check.
            LoadRow& r = rows_[{p.group, p.part, p.subject}];
            r.teachers.insert(p.teacher);
            if (!p.teacher2.empty()) r.teachers.insert(p.teacher2);
            r.length = p.length;
            r.asked += p.lessons;
            r.computer = r.computer || p.computerRoom;
        }
        for (const auto& [key, row] : rows_) asked_ += row.asked;
    }

    CollegeCheck run(const std::vector<PlacedLesson>& given) {
        const std::vector<PlacedLesson> week = joinDoubleStaffed(given);
        // Points at a local of this call, so the methods that use week_ work only during run().
        week_ = &week;
        // Must come before all the checks below: it fills the use maps and the rows' lessons. A
        // split group's whole row also looks into the rows of A and B, so the rows cannot be
        // checked while lessons are still being read.
        for (std::size_t i = 0; i < week.size(); ++i) read(i);
        clashes(teacherUse_, Fault::TeacherClash, "teacher");
        clashes(roomUse_, Fault::RoomClash, "room");
        studentClashes();
        CollegeCheck out;
        out.asked = asked_;
        for (auto& [key, row] : rows_) rowChecks(key, row, out.held);
        studentDays();
        for (const CollegeRule& rule : college_.rules)
            if (rule.hard()) collegeRule(rule);
        out.broken = std::move(found_);
        return out;
    }

private:
    // True for a split group's subject whose second teacher is set and differs from the first. The
    // same name given twice counts as one teacher.
    bool doubleStaffed(const std::string& group, const std::string& subject) const {
        const auto g = college_.groups.find(group);
        if (g == college_.groups.end() || g->second.Quantity <= 20) return false;
        const auto s = g->second.Subjects.find(subject);
        return s != g->second.Subjects.end() && !s->second.Teacher2.empty() && s->second.Teacher2 != s->second.Teacher;
    }

    // A double-staffed subject's lesson is both halves at once, one teacher and one room each, and
    // the lesson form lists it as the two halves: joined here into the whole group's one lesson,
    // its second room kept aside for the room clashes.
    std::vector<PlacedLesson> joinDoubleStaffed(const std::vector<PlacedLesson>& given) {
        std::vector<PlacedLesson> out;
        std::vector<bool> joined(given.size(), false);
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (joined[i]) continue;
            const PlacedLesson& a = given[i];
            out.push_back(a);
            // An A half for which no B half is found below stays in the week as a half.
            if (a.part != "A" || !doubleStaffed(a.group, a.subject)) continue;
            for (std::size_t j = 0; j < given.size(); ++j) {
                const PlacedLesson& b = given[j];
                if (joined[j] || b.part != "B" || b.group != a.group || b.subject != a.subject || b.day != a.day || b.slot != a.slot ||
                    b.length != a.length)
                    continue;
                // Marked so that one B half is joined to no more than one A half.
                joined[j] = true;
                // With the empty part the lesson is later matched to the whole group's row and
                // counts as sat by all the group's students.
                out.back().part = "";
                out.back().teachers.insert(out.back().teachers.end(), b.teachers.begin(), b.teachers.end());
                // Keyed by the position in the joined list, which is the index read() gets, and
                // not by the position in `given`.
                secondRoom_[out.size() - 1] = b.room;
                break;
            }
        }
        return out;
    }

    void add(Fault fault, std::string text) { found_.push_back({fault, std::nullopt, std::move(text)}); }
    // Carries the rule's kind along, so that findingName() can name the rule and not just the
    // general fault.
    void breach(CollegeKind kind, std::string text) { found_.push_back({Fault::CollegeRuleBroken, kind, std::move(text)}); }

    std::string describe(const PlacedLesson& l) const {
        return l.subject + " for " + partName(l.group, l.part) + " on " + when(l.day, l.slot) +
               (l.length > 1 ? " (" + std::to_string(l.length) + " pairs)" : "");
    }

    // Searches the rooms of this one teacher, so null means either an unknown teacher or a room
    // that is not theirs. The pointer refers into the college's own data.
    const schedule::Cabinet* roomOf(const std::string& teacher, const std::string& room) const {
        const auto t = college_.teachers.find(teacher);
        if (t == college_.teachers.end()) return nullptr;
        for (const schedule::Cabinet& c : t->second.Cabinets)
            if (c.Name == room) return &c;
        return nullptr;
    }

    void read(std::size_t i) {
        const PlacedLesson& l = (*week_)[i];
        const std::string what = describe(l);
        // Such a lesson covers no slot, so it enters neither the use maps nor a row.
        if (l.length < 1) {
            add(Fault::WrongLength, what + ": no pairs at all");
            return;
        }
        // Gives one finding per closed pair: three pairs from slot 3 on Wednesday cover 3, 4 and 5
        // and are reported for 4 and for 5.
        for (int s = l.slot; s < l.slot + l.length; ++s)
            if (!open(l.day, s)) add(Fault::ClosedSlot, what + ": slot " + std::to_string(s) + " is not open that day");
        // A lesson is entered under each slot it covers, so two pairs from slot 2 meet a one-pair
        // lesson in slot 3. This comes before the row lookups, so a lesson without a row still
        // takes part in the clashes.
        for (int s = l.slot; s < l.slot + l.length; ++s) {
            for (const std::string& t : l.teachers) teacherUse_[{t, l.day, s}].push_back(i);
            // Lessons with no room are left out, or they would seem to share one.
            if (!l.room.empty()) roomUse_[{l.room, l.day, s}].push_back(i);
            // If both halves were given the same room, this puts the lesson under one key twice,
            // and it counts as a room clash.
            if (const auto second = secondRoom_.find(i); second != secondRoom_.end()) roomUse_[{second->second, l.day, s}].push_back(i);
            groupUse_[{l.group, l.day, s}].push_back(i);
        }
        const auto shape = shapes_.find(l.group);
        if (shape == shapes_.end() || !shape->second.known) {
            add(Fault::NoSuchRow, what + ": the college has no group " + l.group);
            return;
        }
        if (!shape->second.has(l.part)) {
            add(Fault::NoSuchRow, what + ": the group has no part \"" + l.part + "\"");
            return;
        }
        const auto row = rows_.find({l.group, l.part, l.subject});
        if (row == rows_.end()) {
            add(Fault::NoSuchRow, what + ": no load row of that subject for that part");
            return;
        }
        LoadRow& r = row->second;
        // Recorded before the remaining tests: a lesson with a wrong length, teacher or room still
        // counts towards its row's quota.
        r.lessons.push_back(i);
        if (l.length != r.length)
            add(Fault::WrongLength, what + ": the row's lessons are " + std::to_string(r.length) + " pairs long");
        // Needs its own test, as the loop over the teachers finds nothing wrong in an empty list.
        if (l.teachers.empty()) add(Fault::NotTheRowsTeacher, what + ": no teacher");
        for (const std::string& t : l.teachers)
            if (!r.teachers.count(t)) add(Fault::NotTheRowsTeacher, what + ": taught by " + t + ", not the row's teacher");
        // It is enough that one of the lesson's teachers has the room. With no teacher this stays
        // null and the lesson is reported for its room as well.
        const schedule::Cabinet* room = nullptr;
        for (const std::string& t : l.teachers)
            if (!room) room = roomOf(t, l.room);
        if (!room) add(Fault::NotTheTeachersRoom, what + ": in room \"" + l.room + "\", not one of its teacher's");
        else if (r.computer && !room->IsComputer) add(Fault::ComputerRoomMissed, what + ": in " + l.room + ", not a computer room");
    }

    // Gives one finding per name and slot, listing all the lessons there. Two lessons that overlap
    // for two pairs are therefore reported twice.
    void clashes(const std::map<SlotKey, std::vector<std::size_t>>& use, Fault fault, const char* what) {
        for (const auto& [key, lessons] : use) {
            if (lessons.size() < 2) continue;
            std::string text = std::string(what) + " " + std::get<0>(key) + " in " + std::to_string(lessons.size()) +
                               " lessons at once on " + when(std::get<1>(key), std::get<2>(key)) + ":";
            for (const std::size_t i : lessons) text += " " + describe((*week_)[i]) + ";";
            add(fault, text);
        }
    }

    // Unlike clashes(), this goes pair by pair, since lessons of one group may rightly run at
    // once: A and B in the same slot pass, while the whole group beside A does not.
    void studentClashes() {
        for (const auto& [key, lessons] : groupUse_) {
            const auto shape = shapes_.find(std::get<0>(key));
            if (lessons.size() < 2 || shape == shapes_.end()) continue;
            for (std::size_t a = 0; a < lessons.size(); ++a)
                for (std::size_t b = a + 1; b < lessons.size(); ++b) {
                    const PlacedLesson& x = (*week_)[lessons[a]];
                    const PlacedLesson& y = (*week_)[lessons[b]];
                    if (!shape->second.has(x.part) || !shape->second.has(y.part) || !shape->second.share(x.part, y.part)) continue;
                    add(Fault::StudentClash, "students of both " + describe(x) + " and " + describe(y));
                }
        }
    }

    void rowChecks(const RowKey& key, LoadRow& row, std::size_t& held) {
        const std::string of = std::get<2>(key) + " for " + partName(std::get<0>(key), std::get<1>(key));
        // Capped at what was asked: 5 lessons in a row that asks 3 add 3 to the total, so a
        // surplus in one row cannot hide a shortage in another.
        held += std::min<std::size_t>(row.lessons.size(), row.asked);
        if (row.lessons.size() > row.asked)
            add(Fault::QuotaExceeded, of + ": " + std::to_string(row.lessons.size()) + " lessons of " + std::to_string(row.asked) + " asked");
        // The order of theory and practice is judged once per subject, from the whole group's row;
        // the rows of A and B are fetched from there.
        if (!row.subject || !std::get<1>(key).empty()) return;
        // The theory (and, in an unsplit group, the practice after it) of a subject of the day
        // placement's kind: the practice on days after the last of the theory.
        const std::string& group = std::get<0>(key);
        const bool split = college_.groups.at(group).Quantity > 20;
        std::vector<std::size_t> whole = row.lessons;
        std::sort(whole.begin(), whole.end(), [&](std::size_t a, std::size_t b) {
            return std::tie((*week_)[a].day, (*week_)[a].slot) < std::tie((*week_)[b].day, (*week_)[b].slot);
        });
        std::vector<std::size_t> theory, practice;
        if (split) {
            theory = whole;
            for (const char* half : {"A", "B"}) {
                const auto r = rows_.find({group, half, std::get<2>(key)});
                if (r != rows_.end()) practice.insert(practice.end(), r->second.lessons.begin(), r->second.lessons.end());
            }
        } else {
            // The lessons do not say which of them are theory, so in an unsplit group the earliest
            // ones are taken as such. With theory 2 and lessons on days 1, 2, 2 and 4, the first
            // two are theory, and the practice on day 2 is reported because it is not on a later
            // day.
            for (const std::size_t i : whole) (theory.size() < row.subject->Lessons.Theory ? theory : practice).push_back(i);
        }
        int lastTheory = 0;
        for (const std::size_t i : theory) lastTheory = std::max(lastTheory, (*week_)[i].day);
        for (const std::size_t i : practice) {
            const PlacedLesson& l = (*week_)[i];
            if (!theory.empty() && l.day <= lastTheory)
                add(Fault::PracticeBeforeTheory, describe(l) + ": practice while theory is still on " + dayName(lastTheory));
            // A split group's practice was tested in read() through its row's computer flag; an
            // unsplit group's row has that flag off.
            if (!split && row.subject->IsComputer) {
                const schedule::Cabinet* room = l.teachers.empty() ? nullptr : roomOf(l.teachers.front(), l.room);
                if (room && !room->IsComputer) add(Fault::ComputerRoomMissed, describe(l) + ": computer practice in " + l.room);
            }
        }
    }

    // An empty name in a rule matches everyone.
    bool names(const std::string& ruleName, const std::string& name) const { return ruleName.empty() || ruleName == name; }

    // Every student's pairs of each day: no free pair between two, and the group's daily limits.
    void studentDays() {
        std::map<std::string, std::vector<std::size_t>> byGroup;
        for (std::size_t i = 0; i < week_->size(); ++i) byGroup[(*week_)[i].group].push_back(i);
        for (const auto& [group, lessons] : byGroup) {
            const auto shape = shapes_.find(group);
            if (shape == shapes_.end() || !shape->second.known) continue;
            std::vector<const CollegeRule*> limits;
            bool everyGroup = false;
            for (const CollegeRule& r : college_.rules)
                if (r.hard() && r.kind == CollegeKind::GroupMaxPerDay && names(r.group, group)) {
                    limits.push_back(&r);
                    // A rule for every group replaces the default limit; one naming just this
                    // group is checked beside it. With only a named limit of 4, a day of 4 pairs
                    // keeps that rule but still exceeds the default 3.
                    everyGroup = everyGroup || r.group.empty();
                }
            // Each set of students is judged by itself, so a gap in whole-group lessons is
            // reported once per atom.
            for (const auto& atom : shape->second.atoms()) {
                std::string who = group;
                for (std::size_t d = 0; d < atom.size(); ++d) who += " " + shape->second.divisions[d][atom[d]];
                // Sets of slots count two clashing lessons in one slot as a single pair.
                std::map<int, std::set<int>> days;
                for (const std::size_t i : lessons) {
                    const PlacedLesson& l = (*week_)[i];
                    if (!shape->second.has(l.part) || !shape->second.holds(atom, l.part)) continue;
                    for (int s = l.slot; s < l.slot + std::max(1, l.length); ++s) days[l.day].insert(s);
                }
                for (const auto& [day, slots] : days) {
                    const auto pairs = static_cast<std::uint64_t>(slots.size());
                    // Slots 0, 1 and 3 span 3 - 0 + 1 = 4 but hold 3 pairs, so one is free. The
                    // sets are never empty here, as a day appears with its first slot.
                    if (static_cast<std::uint64_t>(*slots.rbegin() - *slots.begin() + 1) != pairs)
                        add(Fault::Gap, who + " has a free pair between slots " + std::to_string(*slots.begin()) + " and " +
                                            std::to_string(*slots.rbegin()) + " on " + dayName(day));
                    if (!everyGroup && pairs > DefaultDailyLimit)
                        add(Fault::OverDailyLimit, who + " sits " + std::to_string(pairs) + " pairs on " + dayName(day));
                    for (const CollegeRule* r : limits)
                        if (pairs > r->figure)
                            breach(CollegeKind::GroupMaxPerDay, who + " sits " + std::to_string(pairs) + " pairs on " + dayName(day) +
                                                                    ", at most " + std::to_string(r->figure));
                }
            }
        }
    }

    static bool covers(const PlacedLesson& l, const schedule::rules::DaySlot& at) {
        return l.day == at.day && at.slot >= l.slot && at.slot < l.slot + l.length;
    }

    void unavailable(const CollegeRule& rule) {
        for (const PlacedLesson& l : *week_) {
            std::string who;
            if (rule.kind == CollegeKind::TeacherUnavailable) {
                // When the rule fits several teachers of the lesson, the last one is named and the
                // lesson is still reported once per slot.
                for (const std::string& t : l.teachers)
                    if (names(rule.teacher, t)) who = t;
            } else if (rule.kind == CollegeKind::GroupUnavailable) {
                if (names(rule.group, l.group)) who = l.group;
            } else if (names(rule.room, l.room)) {
                who = l.room;
            }
            // Also passes over a lesson with no room under a rule for every room.
            if (who.empty()) continue;
            for (const auto& at : rule.slots)
                if (covers(l, at)) breach(rule.kind, who + " is not free on " + when(at.day, at.slot) + ": " + describe(l));
        }
    }

    // Each teacher's taken slots, day by day.
    std::map<std::string, std::map<int, std::set<int>>> teacherDays() const {
        std::map<std::string, std::map<int, std::set<int>>> out;
        for (const PlacedLesson& l : *week_)
            for (const std::string& t : l.teachers)
                for (int s = l.slot; s < l.slot + std::max(1, l.length); ++s) out[t][l.day].insert(s);
        return out;
    }

    void teacherLimit(const CollegeRule& rule) {
        // Worked out for the first teacher rule and kept for the rest, as the week does not change
        // during a run.
        if (!teacherDays_) teacherDays_ = teacherDays();
        const std::string figure = std::to_string(rule.figure);
        // Holds just the teachers who have lessons, and for them just the days they teach. A daily
        // minimum is therefore not applied to a free day.
        for (const auto& [teacher, days] : *teacherDays_) {
            if (!names(rule.teacher, teacher)) continue;
            std::uint64_t windows = 0;
            for (const auto& [day, slots] : days) {
                const auto pairs = static_cast<std::uint64_t>(slots.size());
                // Windows add up over the week: slots 1, 2 and 5 span 5 with 3 pairs, which makes
                // 2, and the next day's are added to that.
                windows += static_cast<std::uint64_t>(*slots.rbegin() - *slots.begin() + 1) - pairs;
                if (rule.kind == CollegeKind::TeacherMaxPerDay && pairs > rule.figure)
                    breach(rule.kind, teacher + " teaches " + std::to_string(pairs) + " pairs on " + dayName(day) + ", at most " + figure);
                if (rule.kind == CollegeKind::TeacherMinPerDay && pairs < rule.figure)
                    breach(rule.kind, teacher + " teaches " + std::to_string(pairs) + " pairs on " + dayName(day) + ", at least " + figure);
            }
            if (rule.kind == CollegeKind::TeacherMaxDays && days.size() > rule.figure)
                breach(rule.kind, teacher + " teaches on " + std::to_string(days.size()) + " days, at most " + figure);
            if (rule.kind == CollegeKind::TeacherMaxWindows && windows > rule.figure)
                breach(rule.kind, teacher + " has " + std::to_string(windows) + " windows a week, at most " + figure);
        }
    }

    void daysApart(const CollegeRule& rule) {
        // Grouped by group and subject without the part, so that theory for the whole group is
        // also compared with the practice of a half. Pairs without common students are skipped
        // below.
        std::map<std::pair<std::string, std::string>, std::vector<const PlacedLesson*>> bySubject;
        for (const PlacedLesson& l : *week_)
            if (names(rule.group, l.group) && names(rule.subject, l.subject)) bySubject[{l.group, l.subject}].push_back(&l);
        for (const auto& [key, lessons] : bySubject) {
            const auto shape = shapes_.find(key.first);
            if (shape == shapes_.end()) continue;
            for (std::size_t a = 0; a < lessons.size(); ++a)
                for (std::size_t b = a + 1; b < lessons.size(); ++b) {
                    const PlacedLesson& x = *lessons[a];
                    const PlacedLesson& y = *lessons[b];
                    if (!shape->second.has(x.part) || !shape->second.has(y.part) || !shape->second.share(x.part, y.part)) continue;
                    // With a figure of 2, Monday and Tuesday are 1 apart and break the rule, while
                    // Monday and Wednesday keep it. Two lessons on one day are 0 apart.
                    if (static_cast<std::uint64_t>(std::abs(x.day - y.day)) < rule.figure)
                        breach(rule.kind, describe(x) + " and " + describe(y) + ": fewer than " + std::to_string(rule.figure) +
                                              " days apart");
                }
        }
    }

    void collegeRule(const CollegeRule& rule) {
        switch (rule.kind) {
            case CollegeKind::TeacherUnavailable:
            case CollegeKind::GroupUnavailable:
            case CollegeKind::RoomUnavailable: unavailable(rule); break;
            case CollegeKind::TeacherMaxPerDay:
            case CollegeKind::TeacherMinPerDay:
            case CollegeKind::TeacherMaxDays:
            case CollegeKind::TeacherMaxWindows: teacherLimit(rule); break;
            case CollegeKind::GroupMaxPerDay: break;  // with the students' days
            case CollegeKind::SubjectDaysApart: daysApart(rule); break;
        }
    }

    // Held by reference, and the rows point at its subjects, so the college must outlive the
    // checker.
    const RuledCollege& college_;
    const std::vector<PlacedLesson>* week_ = nullptr;
    std::map<std::string, GroupShape> shapes_;
    std::map<RowKey, LoadRow> rows_;
    std::size_t asked_ = 0;
    std::map<SlotKey, std::vector<std::size_t>> teacherUse_, roomUse_, groupUse_;
    std::optional<std::map<std::string, std::map<int, std::set<int>>>> teacherDays_;
    std::map<std::size_t, std::string> secondRoom_;  // a joined double-staffed lesson's second half's room
    std::vector<Finding> found_;
};

}  // namespace

CollegeCheck checkCollegeWeek(const RuledCollege& college, const std::vector<PlacedLesson>& week) {
    // A fresh checker for each call, so nothing carries over from one week to the next.
    return Checker(college).run(week);
}

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::TeacherClash: return "teacher clash";
        case Fault::RoomClash: return "room clash";
        case Fault::StudentClash: return "student clash";
        case Fault::ClosedSlot: return "closed slot";
        case Fault::NoSuchRow: return "no such load row";
        case Fault::WrongLength: return "wrong length";
        case Fault::QuotaExceeded: return "quota exceeded";
        case Fault::NotTheRowsTeacher: return "not the row's teacher";
        case Fault::NotTheTeachersRoom: return "room not the teacher's";
        case Fault::ComputerRoomMissed: return "computer room missed";
        case Fault::PracticeBeforeTheory: return "practice not after theory";
        case Fault::Gap: return "gap";
        // States the value of DefaultDailyLimit in words, so the two have to change together.
        case Fault::OverDailyLimit: return "more than three a day";
        case Fault::CollegeRuleBroken: return "college rule";
    }
    // Reached only by a value that is none of the enumerators. With no default case, compilers
    // that warn about unhandled enumerators can point out a newly added fault.
    return "?";
}

std::string findingName(const Finding& finding) {
    // Falls back to the fault's own name when a broken rule carries no kind, so the optional is
    // not read while empty.
    if (finding.fault != Fault::CollegeRuleBroken || !finding.kind) return faultName(finding.fault);
    switch (*finding.kind) {
        case CollegeKind::TeacherUnavailable: return "teacher-unavailable";
        case CollegeKind::GroupUnavailable: return "group-unavailable";
        case CollegeKind::RoomUnavailable: return "room-unavailable";
        case CollegeKind::TeacherMaxPerDay: return "teacher-max-per-day";
        case CollegeKind::TeacherMinPerDay: return "teacher-min-per-day";
        case CollegeKind::TeacherMaxDays: return "teacher-max-days";
        case CollegeKind::TeacherMaxWindows: return "teacher-max-windows";
        case CollegeKind::GroupMaxPerDay: return "group-max-per-day";
        case CollegeKind::SubjectDaysApart: return "subject-days-apart";
    }
    return "college rule";
}

}  // namespace planted
