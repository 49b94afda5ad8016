/*
 * Turns a ruled college into a FET input document and FET's timetable back into lessons. The
 * college is first flattened into a list of activities, the writer numbers that list from 1, and
 * the reader uses the number to find the lesson again. That position is the only link between the
 * two files, so both directions need the same list in the same order. Names of days, hours and
 * student parts are also shared between the pieces and have to agree, or references inside the
 * file point at nothing.
 */
#include "college_fet.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "fet_run.hpp"

namespace planted {
namespace {

using schedule::rules::CollegeKind;
using schedule::rules::CollegeRule;

// Indexed by a rule's day minus 1. The break days in timeConstraints and the map in readFetLessons
// repeat these spellings, so a renamed day has to change in all three places.
const char* const Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Hours are named "0" to "6", so the hour's name read back is already the lesson's slot number.
constexpr int Periods = 7;

// Works character by character, so the ampersand of a replacement is not escaped a second time.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Escapes the value but not the element name. Nested markup passed as a value would come out as
// text, which is why containers are joined by hand around calls to this.
std::string tag(const char* name, const std::string& value) { return std::string("<") + name + ">" + escaped(value) + "</" + name + ">"; }
const std::string Active = "<Active>true</Active><Comments></Comments>";
const std::string Full = "<Weight_Percentage>100</Weight_Percentage>";

// A group's divisions as FET's students see them: the halves when it splits, then its own.
std::vector<std::vector<std::string>> divisionsOf(const RuledCollege& college, const schedule::Group& group) {
    std::vector<std::vector<std::string>> out;
    // The same limit of 20 decides in collegeActivities whether lessons for "A" and "B" exist; if
    // the two differed, activities would name halves that the students' list does not declare.
    if (group.Quantity > 20) out.push_back({"A", "B"});
    for (const auto& d : college.divisions)
        if (d.group == group.Name) out.insert(out.end(), d.divisions.begin(), d.divisions.end());
    return out;
}

// Every student kind of the group: one part of each division.
std::vector<std::vector<std::string>> atomsOf(const std::vector<std::vector<std::string>>& divisions) {
    // Starts from one empty kind, not from none, because each division multiplies what is there.
    // Halves {A, B} and brigades {Б1, Б2} give A Б1, A Б2, B Б1, B Б2. With no divisions the one
    // empty kind remains, and daysApart needs it to see whole-group lessons.
    std::vector<std::vector<std::string>> out{{}};
    for (const auto& division : divisions) {
        std::vector<std::vector<std::string>> next;
        for (const auto& atom : out)
            for (const std::string& part : division) {
                next.push_back(atom);
                next.back().push_back(part);
            }
        out = std::move(next);
    }
    return out;
}

// An empty part means the whole year. Both the students' list and the activities build names here,
// so the two match.
std::string studentsOf(const std::string& group, const std::string& part) { return part.empty() ? group : group + " " + part; }

// Takes the teacher's first cabinet. An unknown teacher or one without cabinets gives an empty
// name, which later means no room entry and no room constraint.
std::string roomOf(const RuledCollege& college, const std::string& teacher) {
    const auto t = college.teachers.find(teacher);
    return t == college.teachers.end() || t->second.Cabinets.empty() ? "" : t->second.Cabinets.front().Name;
}

// Good for one document: file() moves the text out and written_ keeps its entries. It holds
// references, so the college and the list must outlive it.
class Writer {
public:
    Writer(const RuledCollege& college, const std::vector<CollegeActivity>& activities) : college_(college), activities_(activities) {}

    std::string file() {
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fet version=\"6.8.5\">\n<Mode>Official</Mode>\n";
        line(tag("Institution_Name", "Planted college with rules"));
        line(tag("Comments", ""));
        line("<Days_List>" + tag("Number_of_Days", "6"));
        for (const char* day : Days) line("<Day>" + tag("Name", day) + "</Day>");
        line("</Days_List>");
        line("<Hours_List>" + tag("Number_of_Hours", std::to_string(Periods)));
        for (int h = 0; h < Periods; ++h) line("<Hour>" + tag("Name", std::to_string(h)) + "</Hour>");
        line("</Hours_List>");
        // Collected from the activities, so names no lesson uses stay out. The sets drop
        // duplicates and sort, which keeps the output the same for the same input.
        std::set<std::string> subjects, teachers, rooms;
        for (const CollegeActivity& a : activities_) {
            subjects.insert(a.subject);
            teachers.insert(a.teacher);
            if (!a.room.empty()) rooms.insert(a.room);
        }
        names("Subjects_List", "Subject", subjects);
        line("<Activity_Tags_List></Activity_Tags_List>");
        names("Teachers_List", "Teacher", teachers);
        students();
        line("<Activities_List>");
        for (std::size_t i = 0; i < activities_.size(); ++i) {
            const CollegeActivity& a = activities_[i];
            // Duration equals total duration and the activity group is 0, so FET treats the lesson
            // as standing alone and not as a piece of a longer split activity.
            const std::string length = std::to_string(a.length);
            line("<Activity>" + tag("Teacher", a.teacher) + tag("Subject", a.subject) + tag("Students", studentsOf(a.group, a.part)) +
                 tag("Duration", length) + tag("Total_Duration", length) + tag("Id", std::to_string(i + 1)) +
                 "<Activity_Group_Id>0</Activity_Group_Id>" + Active + "</Activity>");
        }
        line("</Activities_List>");
        line("<Buildings_List></Buildings_List>");
        line("<Rooms_List>");
        for (const std::string& room : rooms)
            line("<Room>" + tag("Name", room) + "<Building></Building><Capacity>30000</Capacity><Virtual>false</Virtual><Comments></Comments></Room>");
        line("</Rooms_List>");
        timeConstraints();
        spaceConstraints();
        out_ += "</fet>\n";
        // out_ is a member, so a plain return would copy the whole document.
        return std::move(out_);
    }

private:
    void line(const std::string& text) {
        out_ += text;
        out_ += '\n';
    }

    void names(const char* outer, const char* inner, const std::set<std::string>& list) {
        line(std::string("<") + outer + ">");
        for (const std::string& name : list) line(std::string("<") + inner + ">" + tag("Name", name) + "</" + inner + ">");
        line(std::string("</") + outer + ">");
    }

    void students() {
        line("<Students_List>");
        for (const auto& [name, group] : college_.groups) {
            line("<Year>" + tag("Name", name) + tag("Number_of_Students", std::to_string(group.Quantity)) +
                 "<Comments></Comments><Number_of_Categories>0</Number_of_Categories><Separator> </Separator>");
            const auto divisions = divisionsOf(college_, group);
            // Subgroups are needed only from two divisions on: the parts of a single division
            // share no students, so there is no overlap to describe.
            const auto atoms = divisions.size() > 1 ? atomsOf(divisions) : std::vector<std::vector<std::string>>{};
            for (std::size_t d = 0; d < divisions.size(); ++d)
                for (const std::string& part : divisions[d]) {
                    line("<Group>" + tag("Name", studentsOf(name, part)) + tag("Number_of_Students", "0") + "<Comments></Comments>");
                    for (const auto& atom : atoms) {
                        // atomsOf keeps the order of the divisions, so atom[d] is this kind's part
                        // in division d. The subgroup "K0001 A Б1" is thus written under both
                        // "K0001 A" and "K0001 Б1", and the repeated name tells FET that these two
                        // share students.
                        if (atom[d] != part) continue;
                        std::string subgroup = name;
                        for (const std::string& p : atom) subgroup += " " + p;
                        line("<Subgroup>" + tag("Name", subgroup) + tag("Number_of_Students", "0") + "<Comments></Comments></Subgroup>");
                    }
                    line("</Group>");
                }
            line("</Year>");
        }
        line("</Students_List>");
    }

    // For each group's subject, the activities each kind of student sits: FET keeps every pair of
    // one list MinDays apart, and two lessons share students exactly when some list holds both.
    void daysApart(const CollegeRule& rule) {
        // An empty group or subject in the rule matches all of them. Keying by both keeps lessons
        // of different groups or subjects out of one constraint.
        std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> bySubject;
        for (std::size_t i = 0; i < activities_.size(); ++i) {
            const CollegeActivity& a = activities_[i];
            if ((rule.group.empty() || rule.group == a.group) && (rule.subject.empty() || rule.subject == a.subject))
                bySubject[{a.group, a.subject}].push_back(i);
        }
        for (const auto& [key, ids] : bySubject) {
            if (ids.size() < 2) continue;
            const auto group = college_.groups.find(key.first);
            // A group missing from the college counts as undivided, so only its whole-group
            // lessons are compared.
            const auto divisions = group == college_.groups.end() ? std::vector<std::vector<std::string>>{} : divisionsOf(college_, group->second);
            // Kinds that sit the same lessons yield equal lists, since ids are added in ascending
            // order, and the set keeps one of them.
            std::set<std::vector<std::size_t>> lists;
            for (const auto& atom : atomsOf(divisions)) {
                std::vector<std::size_t> list;
                for (const std::size_t i : ids) {
                    const std::string& part = activities_[i].part;
                    // A kind sits whole-group lessons and those of its own parts. With theory 0,
                    // practice 1 for A and practice 2 for B, the lists are {0, 1} and {0, 2}; 1
                    // and 2 never meet in one, so the halves may have practice on the same day.
                    if (part.empty() || std::find(atom.begin(), atom.end(), part) != atom.end()) list.push_back(i);
                }
                if (list.size() > 1) lists.insert(list);
            }
            for (const auto& list : lists) {
                // Spans all calls for the document: when several rules cover the same lessons, the
                // first one in the college's order writes the constraint and sets its MinDays.
                if (!written_.insert(list).second) continue;
                std::string c = "<ConstraintMinDaysBetweenActivities>" + Full + "<Consecutive_If_Same_Day>false</Consecutive_If_Same_Day>" +
                                tag("Number_of_Activities", std::to_string(list.size()));
                for (const std::size_t i : list) c += tag("Activity_Id", std::to_string(i + 1));
                line(c + tag("MinDays", std::to_string(rule.figure)) + Active + "</ConstraintMinDaysBetweenActivities>");
            }
        }
    }

    void timeConstraints() {
        line("<Time_Constraints_List>");
        line("<ConstraintBasicCompulsoryTime>" + Full + Active + "</ConstraintBasicCompulsoryTime>");
        // The count of 4 is two days times two hours and has to follow the loops below.
        std::string breaks = "<ConstraintBreakTimes>" + Full + "<Number_of_Break_Times>4</Number_of_Break_Times>";
        for (const char* day : {"Wed", "Sat"})
            for (const char* hour : {"4", "5"}) breaks += "<Break_Time>" + tag("Day", day) + tag("Hour", hour) + "</Break_Time>";
        line(breaks + Active + "</ConstraintBreakTimes>");
        line("<ConstraintStudentsMaxGapsPerWeek>" + Full + "<Max_Gaps>0</Max_Gaps>" + Active + "</ConstraintStudentsMaxGapsPerWeek>");
        for (const CollegeRule& rule : college_.rules) {
            // Constraints here carry weight 100, which would turn a rule that is not hard into an
            // absolute one.
            if (!rule.hard()) continue;
            const std::string figure = std::to_string(rule.figure);
            switch (rule.kind) {
                case CollegeKind::TeacherUnavailable: {
                    std::string times;
                    // Counts the slots written, not those in the rule, because the declared number
                    // must match the entries that follow.
                    int n = 0;
                    for (const auto& at : rule.slots) {
                        // Slots beyond FET's week cannot be expressed there. The day check also
                        // keeps the index into Days within 0 to 5: day 3 becomes Days[2], "Wed".
                        if (at.slot >= Periods || at.day < 1 || at.day > 6) continue;
                        times += "<Not_Available_Time>" + tag("Day", Days[at.day - 1]) + tag("Hour", std::to_string(at.slot)) + "</Not_Available_Time>";
                        ++n;
                    }
                    line("<ConstraintTeacherNotAvailableTimes>" + Full + tag("Teacher", rule.teacher) +
                         tag("Number_of_Not_Available_Times", std::to_string(n)) + times + Active + "</ConstraintTeacherNotAvailableTimes>");
                    break;
                }
                case CollegeKind::TeacherMaxPerDay:
                    line("<ConstraintTeacherMaxHoursDaily>" + Full + tag("Teacher_Name", rule.teacher) + tag("Maximum_Hours_Daily", figure) +
                         Active + "</ConstraintTeacherMaxHoursDaily>");
                    break;
                case CollegeKind::GroupMaxPerDay:
                    line("<ConstraintStudentsSetMaxHoursDaily>" + Full + tag("Maximum_Hours_Daily", figure) + tag("Students", rule.group) +
                         Active + "</ConstraintStudentsSetMaxHoursDaily>");
                    break;
                case CollegeKind::SubjectDaysApart: daysApart(rule); break;
                default: break;  // the planted colleges have no others
            }
        }
        line("</Time_Constraints_List>");
    }

    void spaceConstraints() {
        line("<Space_Constraints_List>");
        line("<ConstraintBasicCompulsorySpace>" + Full + Active + "</ConstraintBasicCompulsorySpace>");
        for (std::size_t i = 0; i < activities_.size(); ++i) {
            // A lesson without a room gets no constraint, as there is no declared room to name.
            if (activities_[i].room.empty()) continue;
            line("<ConstraintActivityPreferredRoom>" + Full + tag("Activity_Id", std::to_string(i + 1)) + tag("Room", activities_[i].room) +
                 "<Permanently_Locked>false</Permanently_Locked>" + Active + "</ConstraintActivityPreferredRoom>");
        }
        line("</Space_Constraints_List>");
    }

    const RuledCollege& college_;
    const std::vector<CollegeActivity>& activities_;
    // Activity lists that already have a MinDays constraint, by index and not by Id.
    std::set<std::vector<std::size_t>> written_;
    std::string out_;
};

}  // namespace

// Gives one entry per lesson, since FET places each separately. The order follows the groups, then
// their subjects, then the part lessons, and it fixes the Ids, so entries must not be moved or
// removed between writing the file and reading the result.
std::vector<CollegeActivity> collegeActivities(const RuledCollege& college) {
    std::vector<CollegeActivity> out;
    const auto add = [&](const std::string& group, const std::string& part, const std::string& subject, const std::string& teacher,
                         std::uint64_t lessons, int length) {
        for (std::uint64_t i = 0; i < lessons; ++i) out.push_back({group, part, subject, teacher, roomOf(college, teacher), length});
    };
    for (const auto& [name, group] : college.groups)
        for (const auto& [subjectName, s] : group.Subjects) {
            const schedule::Lessons& l = s.Lessons;
            // Theory 2 with practice 3 for A and 3 for B makes 2 + 3 + 3 = 8 entries for a group
            // of 25. A group of 20 is taught whole, so B's figure is ignored and it gets 2 + 3 =
            // 5.
            if (group.Quantity > 20) {
                add(name, "", subjectName, s.Teacher, l.Theory, 1);
                add(name, "A", subjectName, s.Teacher, l.Practice.A, 1);
                add(name, "B", subjectName, s.Teacher, l.Practice.B, 1);
            } else {
                add(name, "", subjectName, s.Teacher, l.Theory + l.Practice.A, 1);
            }
        }
    // These bring their own length, while the rows above are one period each. The part has to be
    // among the group's divisions for its students to be declared in the file.
    for (const schedule::PartLesson& p : college.partLessons) add(p.group, p.part, p.subject, p.teacher, p.lessons, p.length);
    return out;
}

std::string collegeFetFile(const RuledCollege& college, const std::vector<CollegeActivity>& activities) {
    return Writer(college, activities).file();
}

// Takes only the day, hour and room from FET; the rest comes from the list by Id. Id 5 on Wed at
// hour 3 becomes activities[4] on day 3, slot 3.
std::vector<schedule::rules::PlacedLesson> readFetLessons(const std::string& timetable, const std::vector<CollegeActivity>& activities) {
    static const std::map<std::string, int> days = {{"Mon", 1}, {"Tue", 2}, {"Wed", 3}, {"Thu", 4}, {"Fri", 5}, {"Sat", 6}};
    std::vector<schedule::rules::PlacedLesson> out;
    std::size_t at = 0;
    std::string block;
    while (xmlField(timetable, "Activity", at, block)) {
        std::size_t in = 0;
        std::string id, day, hour, room;
        // An entry lacking its Id, day or hour is left out, so the result can be shorter than the
        // list. The position carries over from field to field, so the calls follow the order of
        // the elements.
        if (!xmlField(block, "Id", in, id) || !xmlField(block, "Day", in, day) || !xmlField(block, "Hour", in, hour)) continue;
        // The result is not checked: a lesson without a room is kept, with an empty room name.
        xmlField(block, "Room", in, room);
        const std::size_t n = std::strtoull(id.c_str(), nullptr, 10);
        const auto d = days.find(day);
        // strtoull returns 0 for text that is not a number, and no Id is 0, so this drops
        // unreadable Ids before n - 1 could wrap around.
        if (n == 0 || n > activities.size() || d == days.end()) continue;
        const CollegeActivity& a = activities[n - 1];
        out.push_back({d->second, std::atoi(hour.c_str()), a.length, a.group, a.part, a.subject, {a.teacher}, room});
    }
    return out;
}

}  // namespace planted
