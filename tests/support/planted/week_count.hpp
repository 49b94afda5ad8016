#pragma once
// What a week holds and what its groups ask, counted alike: a lesson is one slot of one group half,
// or of the whole group (a whole-group lesson counts once, as the repair search counts it).

#include <cstddef>
#include <cstdint>

#include "schedule/models.hpp"

namespace planted {

// Whole-group lessons (theory; every lesson of an unsplit group) plus each half's practice of a
// split group, from the counters as they are before the week is generated.
std::size_t lessonsAsked(const schedule::GroupMap& groups);

// The lessons in the week's rows.
std::size_t lessonsHeld(const schedule::WeekList& week);

// Empty slots between a teacher's first and last lesson of a day, summed over teachers and days.
std::uint64_t teacherWindows(const schedule::WeekList& week);

}  // namespace planted
