#pragma once
// The generator's input made from the office's records: the groups of the semester with their
// load, the teachers of that load with their rooms in order of preference, and what each group
// and subject asks of the week.

#include <cstdint>
#include <string>
#include <vector>

#include "outcome/result.hpp"
#include "schedule/models.hpp"
#include "schedule/repair/search.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/college.hpp"
#include "timetable/names.hpp"

namespace timetable {

// One group and subject of the load, as the week will name them.
struct Asked {
    std::string group;
    std::string subject;
    // Half-lessons asked of this week: a whole-group lesson counts once for each subgroup, so a
    // group's every lesson counts twice unless the group is split and the lesson is one half's.
    std::uint64_t halfLessons = 0;
    std::uint64_t lessonsPerWeek = 0;
    std::uint64_t pairsLeft = 0;  // theory and practice of the semester
};

struct GeneratorInput {
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;
    std::vector<Asked> asked;  // by group, then subject, in byte order
    WeekNames names;           // how the week names the records, to find their ids again
    // The week's rules the generation, its repair and its report keep: the college's day rules.
    schedule::rules::RuleSet rules = schedule::rules::defaults();
    // What only the repair search places and keeps: the rows of a part (a half's or a division's)
    // or of several pairs, by row; the college's own rules; the groups' divisions beyond halves.
    std::vector<schedule::PartLesson> partLessons;
    std::vector<schedule::rules::CollegeRule> collegeRules;
    std::vector<schedule::rules::GroupDivisions> divisions;
};

// Fails, with a text for the office that names the row, when a row of the load refers to a
// group, subject or teacher that does not exist or gives a group the same subject twice.
outcome::Result<GeneratorInput> generatorInput(const College& college);

}  // namespace timetable
