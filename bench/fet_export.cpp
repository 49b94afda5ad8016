/*
 * Turns a college's groups and teachers into FET's XML input, or into the bare list of activities
 * behind it. Both entry points build a Writer, whose activities() expands each subject's lesson
 * counts into one-period activities and collects names, rooms and same-subject lists on the way.
 * The sections written afterwards read those collections, so activities() has to run first, and
 * once per Writer. An activity's Id is its position in the list plus one, and the constraints
 * refer to activities by that number. The list and the file agree on Ids only when both are made
 * from the same unchanged maps.
 */
#include "fet_export.hpp"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace planted {
namespace {

using schedule::Audience;

// These strings are matched literally elsewhere: timeConstraints() names Wed and Sat, and
// readTimetable() in fet_run.cpp maps the same six back to day numbers.
const char* const Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int Periods = 7;

// Works on single characters of the input, so an ampersand it has just written is not escaped
// again: R&D becomes R&amp;D, once.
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

// The value is escaped here, so callers pass raw text. Nested elements have to be joined outside
// the call, or their angle brackets would be escaped too; the name is written as it is.
std::string tag(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + escaped(value) + "</" + name + ">";
}

// A group of 20 stays whole and one of 21 is split. activities() and students() both ask here, so
// a subgroup lesson has its subgroup declared.
bool split(const schedule::Group& group) { return group.Quantity > 20; }
// Has to give the same text as the suffix file() adds to an activity's students, because FET links
// the two by name.
std::string halfName(const schedule::Group& group, int half) { return group.Name + (half == 0 ? " A" : " B"); }


// Good for one call of list() or file(): activities() appends to the members, and both methods
// move their result out.
class Writer {
public:
    Writer(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers) : groups_(groups), teachers_(teachers) {}

    std::vector<FetActivity> list() {
        activities();
        // A member returned by name would be copied; the move hands over its buffer instead.
        return std::move(activities_);
    }

    std::string file() {
        activities();
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fet version=\"6.8.5\">\n<Mode>Official</Mode>\n";
        line(tag("Institution_Name", "Planted college"));
        line(tag("Comments", ""));
        // The count is a literal, so it has to change together with the Days array.
        line("<Days_List>" + tag("Number_of_Days", "6"));
        for (const char* day : Days) line("<Day>" + tag("Name", day) + "</Day>");
        line("</Days_List>");
        line("<Hours_List>" + tag("Number_of_Hours", std::to_string(Periods)));
        // Hours are named 0 to 6, which lets readTimetable() parse an hour's name straight into a
        // slot index.
        for (int h = 0; h < Periods; ++h) line("<Hour>" + tag("Name", std::to_string(h)) + "</Hour>");
        line("</Hours_List>");
        names("Subjects_List", "Subject", subjects_);
        line("<Activity_Tags_List></Activity_Tags_List>");
        names("Teachers_List", "Teacher", teacherNames_);
        students();
        line("<Activities_List>");
        for (std::size_t i = 0; i < activities_.size(); ++i) {
            const FetActivity& a = activities_[i];
            // A whole-group lesson names the year and a practice lesson the subgroup, so a group X
            // gives X, X A or X B.
            const std::string students = a.who == Audience::WholeGroup ? a.group : a.group + (a.who == Audience::SubgroupA ? " A" : " B");
            line("<Activity>" + tag("Teacher", a.teacher) + tag("Subject", a.subject) + tag("Students", students) +
                 "<Duration>1</Duration><Total_Duration>1</Total_Duration>" + tag("Id", std::to_string(i + 1)) +
                 "<Activity_Group_Id>0</Activity_Group_Id><Active>true</Active><Comments></Comments></Activity>");
        }
        line("</Activities_List>");
        line("<Buildings_List></Buildings_List>");
        line("<Rooms_List>");
        for (const std::string& room : rooms_)
            line("<Room>" + tag("Name", room) +
                 "<Building></Building><Capacity>30000</Capacity><Virtual>false</Virtual><Comments></Comments></Room>");
        line("</Rooms_List>");
        timeConstraints();
        spaceConstraints();
        out_ += "</fet>\n";
        return std::move(out_);
    }

private:
    void line(const std::string& text) {
        out_ += text;
        out_ += '\n';
    }

    // The set gives each name once and in sorted order; an empty set still writes the outer pair
    // of tags.
    void names(const char* outer, const char* inner, const std::set<std::string>& names) {
        line(std::string("<") + outer + ">");
        for (const std::string& name : names) line(std::string("<") + inner + ">" + tag("Name", name) + "</" + inner + ">");
        line(std::string("</") + outer + ">");
    }

    // An unknown teacher and one without cabinets both give the empty string, which the callers
    // take as no room. Otherwise the reference points into teachers_.
    const std::string& roomOf(const std::string& teacher) {
        // Static because a reference to it is returned and has to outlive the call.
        static const std::string none;
        const auto t = teachers_.find(teacher);
        if (t == teachers_.end() || t->second.Cabinets.empty()) return none;
        return t->second.Cabinets.front().Name;
    }

    // The halves are the student halves that attend, and the Id is filed under each of them. A
    // theory lesson of a split group passes both, so it counts against either half's other lessons
    // of the subject.
    void add(const schedule::Group& group, const schedule::Subject& subject, schedule::Audience who,
             std::vector<int> halves) {
        // Taken before the push, so the first activity gets Id 1.
        const int id = static_cast<int>(activities_.size()) + 1;
        activities_.push_back({group.Name, subject.Name, subject.Teacher, roomOf(subject.Teacher), who});
        for (int half : halves) sameSubject_[{group.Name, subject.Name, half}].push_back(id);
    }

    // With Theory 2, Practice.A 1 and Practice.B 1, a group of 25 gets Ids 1 and 2 for everyone, 3
    // for A and 4 for B, filed as {1,2,3} for half 0 and {1,2,4} for half 1. A group of 15 gets
    // three whole-group activities, since Practice.B is read only for split groups.
    void activities() {
        for (const auto& [name, group] : groups_) {
            for (const auto& [subjectName, subject] : group.Subjects) {
                // The subject list takes the map key while the activity takes subject.Name, so the
                // two have to be equal.
                subjects_.insert(subjectName);
                teacherNames_.insert(subject.Teacher);
                if (!roomOf(subject.Teacher).empty()) rooms_.insert(roomOf(subject.Teacher));
                const schedule::Lessons& l = subject.Lessons;
                if (!split(group)) {
                    for (std::uint64_t i = 0; i < l.Theory + l.Practice.A; ++i) add(group, subject, Audience::WholeGroup, {0});
                    continue;
                }
                for (std::uint64_t i = 0; i < l.Theory; ++i) add(group, subject, Audience::WholeGroup, {0, 1});
                for (std::uint64_t i = 0; i < l.Practice.A; ++i) add(group, subject, Audience::SubgroupA, {0});
                for (std::uint64_t i = 0; i < l.Practice.B; ++i) add(group, subject, Audience::SubgroupB, {1});
            }
        }
    }

    // The year takes the map key as its name, while subgroups and activities use group.Name; they
    // have to be equal for FET to link them.
    void students() {
        line("<Students_List>");
        for (const auto& [name, group] : groups_) {
            const std::string size = std::to_string(group.Quantity);
            line("<Year>" + tag("Name", name) + tag("Number_of_Students", size) +
                 "<Comments></Comments><Number_of_Categories>0</Number_of_Categories><Separator> </Separator>");
            if (split(group)) {
                line("<Group>" + tag("Name", name + " AB") + tag("Number_of_Students", size) + "<Comments></Comments>");
                for (int half = 0; half < 2; ++half)
                    line("<Subgroup>" + tag("Name", halfName(group, half)) + tag("Number_of_Students", "0") +
                         "<Comments></Comments></Subgroup>");
                line("</Group>");
            }
            line("</Year>");
        }
        line("</Students_List>");
    }

    void timeConstraints() {
        line("<Time_Constraints_List>");
        line("<ConstraintBasicCompulsoryTime><Weight_Percentage>100</Weight_Percentage><Active>true</Active>"
             "<Comments></Comments></ConstraintBasicCompulsoryTime>");
        // The four break times are the two days times the two hours of the loops below, so the
        // count has to follow any change there.
        std::string breaks = "<ConstraintBreakTimes><Weight_Percentage>100</Weight_Percentage>"
                             "<Number_of_Break_Times>4</Number_of_Break_Times>";
        for (const char* day : {"Wed", "Sat"})
            for (const char* hour : {"4", "5"})
                breaks += "<Break_Time>" + tag("Day", day) + tag("Hour", hour) + "</Break_Time>";
        line(breaks + "<Active>true</Active><Comments></Comments></ConstraintBreakTimes>");
        line("<ConstraintStudentsMaxHoursDaily><Weight_Percentage>100</Weight_Percentage>"
             "<Maximum_Hours_Daily>3</Maximum_Hours_Daily><Active>true</Active><Comments></Comments>"
             "</ConstraintStudentsMaxHoursDaily>");
        line("<ConstraintStudentsMaxGapsPerWeek><Weight_Percentage>100</Weight_Percentage><Max_Gaps>0</Max_Gaps>"
             "<Active>true</Active><Comments></Comments></ConstraintStudentsMaxGapsPerWeek>");
        // A split group's halves with only theory of a subject share one list: FET refuses the copy.
        std::set<std::vector<int>> written;
        for (const auto& [key, ids] : sameSubject_) {
            // A single lesson needs no spacing, and insert() reports false for a list already
            // written. Lists that merely overlap, such as {1,2,3} and {1,2,4}, are both written. A
            // list of more than six Ids could not be met, as the week has six days.
            if (ids.size() < 2 || !written.insert(ids).second) continue;
            std::string c = "<ConstraintMinDaysBetweenActivities><Weight_Percentage>100</Weight_Percentage>"
                            "<Consecutive_If_Same_Day>false</Consecutive_If_Same_Day>" +
                            tag("Number_of_Activities", std::to_string(ids.size()));
            for (int id : ids) c += tag("Activity_Id", std::to_string(id));
            line(c + "<MinDays>1</MinDays><Active>true</Active><Comments></Comments></ConstraintMinDaysBetweenActivities>");
        }
        line("</Time_Constraints_List>");
    }

    void spaceConstraints() {
        line("<Space_Constraints_List>");
        line("<ConstraintBasicCompulsorySpace><Weight_Percentage>100</Weight_Percentage><Active>true</Active>"
             "<Comments></Comments></ConstraintBasicCompulsorySpace>");
        for (std::size_t i = 0; i < activities_.size(); ++i) {
            // Without a room there is nothing to prefer, so the activity gets no constraint; i
            // still advances and the Ids stay aligned.
            if (activities_[i].room.empty()) continue;
            line("<ConstraintActivityPreferredRoom><Weight_Percentage>100</Weight_Percentage>" +
                 tag("Activity_Id", std::to_string(i + 1)) + tag("Room", activities_[i].room) +
                 "<Permanently_Locked>false</Permanently_Locked><Active>true</Active><Comments></Comments>"
                 "</ConstraintActivityPreferredRoom>");
        }
        line("</Space_Constraints_List>");
    }

    // Both maps are held by reference and have to outlive the Writer.
    const schedule::GroupMap& groups_;
    const schedule::TeacherMap& teachers_;
    std::vector<FetActivity> activities_;
    std::set<std::string> subjects_, teacherNames_, rooms_;
    // A group half's activities of a subject, half 0 standing for an unsplit group.
    std::map<std::tuple<std::string, std::string, int>, std::vector<int>> sameSubject_;
    std::string out_;
};

}  // namespace

std::string fetFile(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers) {
    return Writer(groups, teachers).file();
}

std::vector<FetActivity> fetActivities(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers) {
    return Writer(groups, teachers).list();
}

}  // namespace planted
