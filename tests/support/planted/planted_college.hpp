#pragma once
// Colleges with a complete week planted in them, for measuring the repair search and for testing it:
// the week is built first, lesson by lesson under every hard rule, and the groups' load is read off
// it, so a week that places 100 % of the load is known to exist. The week also keeps to FET's model
// of the same college (fet_export.hpp): slots 0 to 6 only, at most one lesson of a subject a day
// per group half.
//
// Shape per 40 groups, scaling linearly: groups of 15 to 28 students (those above 20 split into
// subgroups A and B for practice), 11 subjects a group, some 15 lessons a week per group half,
// 60 teachers at tightness 0 with one room each shared by two teachers, a third of the rooms
// computer rooms whose teachers teach the computer subjects. Tightness 0..1 takes away up to a
// third of the teachers and rooms and packs the same kind of load onto the rest.

#include <cstddef>
#include <cstdint>

#include "schedule/models.hpp"

namespace planted {

struct College {
    schedule::GroupMap groups;      // counters as the readers set them: Week = SaveWeek = Theory + Practice
    schedule::TeacherMap teachers;  // one cabinet each
    schedule::WeekList week;        // the planted week in Generate's form: Monday .. Saturday, then Sunday
};

// The same arguments always give the same college.
College plantedCollege(int groups, std::uint64_t seed, double tightness);

}  // namespace planted
