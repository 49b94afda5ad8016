#pragma once
// Whether a lesson may stand where an edit puts it: no teacher, room or group in two places at
// once (a subgroup's lesson may share a slot with the other subgroup's, never with the whole
// group's; a part of a division, with a part of the same division only), a room with seats enough and with computers for computer practice.

#include <optional>
#include <string>
#include <vector>

#include "records/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/names.hpp"

namespace timetable {

// "вторник, 3 пара"
std::string whenText(std::uint64_t day, std::uint64_t slot);

// The first clash of `lesson` with the other lessons of its slot, in words; none when it fits.
// Two lessons of one group clash when their parts share students (schedule::rules::shareStudents),
// by the college's divisions beyond the halves; with none given (a caller that does not read the
// college), two different parts never meet, as in a week of halves only.
std::optional<std::string> clashIn(const records::Weeklesson& lesson, const std::vector<records::Weeklesson>& sameSlot,
                                   const WeekNames& names,
                                   const std::vector<schedule::rules::GroupDivisions>& divisions = {});

// The group's divisions among `divisions`, by the week's name of the group; none: its halves only.
const schedule::rules::GroupDivisions* divisionsOf(const std::vector<schedule::rules::GroupDivisions>& divisions,
                                                   const WeekNames& names, std::uint64_t group);

// Seats and equipment of the room for the group (half of it for a subgroup's lesson, rounded up);
// `computerPractice` asks for a computer room for a subgroup's lesson. Seats of 0 are not known
// and not checked.
// Whether a subgroup's lesson is one half of a double-staffed lesson of the whole group: the other
// subgroup has the same subject in the same slot with another teacher, where the week's rules
// double-staff. The generation gives the subject's theory that way (a practice takes its own
// teacher only), so it needs no computers.
bool halfOfDoubleStaffed(const records::Weeklesson& lesson, const std::vector<records::Weeklesson>& sameSlot,
                         const schedule::rules::RuleSet& rules);

// Whether the subject's practice wants a computer room, by the load row of the lesson's group,
// subject and semester (none: it does not).
bool needsComputers(const records::Subjectofgroup* load, const records::Semester& semester, const records::Subject& subject);

// A part of one of the group's declared divisions (`divisions`, those of the lesson's group or
// none) meets as that share of the group.
std::optional<std::string> roomUnfit(const records::Weeklesson& lesson, const records::Classroom& room,
                                     const records::Group& group, bool computerPractice, const WeekNames& names,
                                     const schedule::rules::GroupDivisions* divisions = nullptr);

}  // namespace timetable
