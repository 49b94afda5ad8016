#pragma once
// The kinds of the college's own rules as the office enters them: the record ids each kind names
// and whether an id of 0 is every one. A kind's name, its figure's field and range are
// schedule/rules/college_rules.hpp's (kindName, figureRange), written once there with what each
// kind means; the API reads and answers a rule by this table and the college's reader
// (college_setup.hpp) hands the generator the kind it names.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "schedule/rules/college_rules.hpp"

namespace timetable {

struct CollegeKindFields {
    schedule::rules::CollegeKind kind;
    // The ids the rule names ("IDTeacher", "IDGroup", "IDClassroom", "IDSubject").
    bool teacher = false, group = false, room = false, subject = false;
    // Whether an id of 0 is every teacher (group, subject) rather than a missing one.
    bool everyOne = false;

    std::string_view name() const { return schedule::rules::kindName(kind); }  // "teacher-unavailable"
    // The figure's field ("Max", "Min") and range; none for a kind of slots, which lists "Slots".
    std::optional<schedule::rules::FigureRange> figure() const { return schedule::rules::figureRange(kind); }
    bool slots() const { return !figure(); }
};

const std::array<CollegeKindFields, schedule::rules::CollegeKindCount>& collegeKinds();
// The kind of this name; none for a name of no kind.
const CollegeKindFields* collegeKindNamed(std::string_view name);

}  // namespace timetable
