#pragma once
// A college as FET's input (a .fet file), so that FET can be run on the same problem as the
// repair search. FET's model of it: 6 days of 7 periods, a break on Wednesday and Saturday over
// periods 4 and 5; a year per group, split groups with subgroups A and B under one group; each of
// our lessons one activity of one period (a whole-group lesson for the year, a practice lesson for
// its subgroup) with the subject's teacher, in the teacher's first room (weight 100); students at
// most 3 periods a day and no gaps; at most one lesson of a subject a day for each group half.
// What FET cannot say of our rules: the theory on days before the practice (its ordering
// constraints order periods, not days), the shared pool of rooms, double staffing.

#include <string>
#include <vector>

#include "schedule/models.hpp"

namespace planted {

// One lesson as FET's activity; activity i of the list has Id i + 1 in the file.
struct FetActivity {
    std::string group, subject, teacher, room;
    schedule::Audience who = schedule::Audience::WholeGroup;
};

// In the order fetFile numbers them: as many as lessonsAsked counts.
std::vector<FetActivity> fetActivities(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers);

std::string fetFile(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers);

}  // namespace planted
