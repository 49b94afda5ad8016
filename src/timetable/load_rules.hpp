#pragma once
// What one row of the teaching load asks of a week. The office may set each figure on the row;
// an empty (NULL) one is derived from the hours, the semester and the subject:
//   pairs           = ⌈Hoursquantity / 2⌉        (a pair is two academic hours)
//   lessons a week  = ⌈pairs / Weeksquantity⌉    (all pairs when the semester has no weeks)
//   theory          = ⌊pairs / 2⌋
//   practice        = pairs − theory
//   computer room   = the subject's type is 0    (as the subjects feed decides it)
//   second teacher  = none

#include <cstdint>

#include "records/models.hpp"

namespace timetable {

struct LoadFigures {
    std::uint64_t lessonsPerWeek = 0;
    std::uint64_t theory = 0;    // pairs of the semester, taught to the whole group
    std::uint64_t practice = 0;  // pairs of the semester, per subgroup when the group is split
    std::uint64_t secondTeacher = 0;  // a teacher's id; 0 is none
    bool computerPractice = false;
};

LoadFigures figuresOf(const records::Subjectofgroup& row, const records::Semester& semester, const records::Subject& subject);

}  // namespace timetable
