#pragma once
// The kinds of the college's own rules as the office enters them: each kind's name, the record ids
// it names, its figure and its range, and whether it lists slots. The API reads and answers a rule
// by this table and the college's reader (college_setup.hpp) hands the generator the kind it names;
// what each kind means is schedule/rules/college_rules.hpp's.

#include <array>
#include <cstdint>
#include <string_view>

#include "schedule/rules/college_rules.hpp"

namespace timetable {

struct CollegeKindFields {
    std::string_view name;  // "teacher-unavailable"
    schedule::rules::CollegeKind kind;
    // The ids the rule names ("IDTeacher", "IDGroup", "IDClassroom", "IDSubject").
    bool teacher = false, group = false, room = false, subject = false;
    // Whether an id of 0 is every teacher (group, subject) rather than a missing one.
    bool everyOne = false;
    std::string_view figure = {};  // "Max", "Min", or "" for a kind of slots
    std::uint64_t least = 0, most = 0;  // the figure's range
    bool slots = false;                 // lists "Slots"
};

const std::array<CollegeKindFields, schedule::rules::CollegeKindCount>& collegeKinds();
// The kind of this name; none for a name of no kind.
const CollegeKindFields* collegeKindNamed(std::string_view name);

}  // namespace timetable
