// Generator::tryGenerate, the older tools' entry to the placement of one subject of one group.
// Generate numbers the day's reservations once and calls placeSubject itself; this one call does
// the numbering for itself.

#include "schedule/day/day_index.hpp"
#include "schedule/day/placement.hpp"
#include "schedule/generator.hpp"

namespace schedule {

// The placement on its own works on the reservations the generator holds, and leaves them there.
void Generator::tryGenerate(Audience subgroup, LessonKind subjtype, const Group& group, Subject& subject,
                            Schedule& schedule, Subgroup& countl, const DayList* templt) noexcept {
    DayIndex index;
    index.build(*this);
    placeSubject(*this, index, subgroup, subjtype, group, subject, schedule, countl, templt);
    index.keepIn(*this);
}

}  // namespace schedule
