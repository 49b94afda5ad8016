#pragma once
// The checks of an edit (lesson_checks.hpp) made of a whole week before it is saved: every lesson
// against the lessons before it in its slot (teacher, room, group and subgroups), and its room
// against its group (seats, computers), so that a saved week holds nothing an edit would refuse.

#include <cstddef>
#include <string>
#include <vector>

#include "records/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/names.hpp"

namespace timetable {

inline const std::vector<schedule::rules::GroupDivisions> NoDivisions;

// What the lessons refer to, read once for the whole week.
struct WeekRecords {
    const std::vector<records::Group>& groups;
    const std::vector<records::Subject>& subjects;
    const std::vector<records::Classroom>& rooms;
    const std::vector<records::Subjectofgroup>& load;  // the semester's rows
    const records::Semester& semester;
    const WeekNames& names;
    // The college's records hold no rules of their own yet: the office's week.
    const schedule::rules::RuleSet& rules = schedule::rules::defaults();
    // The groups' divisions beyond their halves, by which two parts' lessons clash; none: the halves only.
    const std::vector<schedule::rules::GroupDivisions>& divisions = NoDivisions;
};

// The first `limit` problems, each in the words an edit would answer it with; empty when the
// week may be stored. A lesson whose room is 0 (none given) has no room to check.
std::vector<std::string> weekProblems(const std::vector<records::Weeklesson>& lessons, const WeekRecords& records,
                                      std::size_t limit);

}  // namespace timetable
