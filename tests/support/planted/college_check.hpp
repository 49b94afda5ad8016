#pragma once
// An independent check of a week in the lesson form (RepairResult::lessons) against a college's
// load and its own rules, written from the rules' wording (schedule/rules/college_rules.hpp's
// comments, the office's words) and not from their evaluator: it is the oracle the repair search's
// weeks are judged by, so it must not share the code it judges.
//
// What it holds a week to:
//   - a teacher, a room, and students in one lesson a pair: two lessons of one group clash when their
//     parts share students (the whole group shares with every part, a part with itself, two parts of
//     one division never, parts of different divisions always; the halves A and B are a division);
//   - every lesson on Monday to Saturday, all of its pairs in slots the day opens (the office's
//     week: slots 0 to 6, and 0 to 3 and 6 to 10 on Wednesday and Saturday);
//   - the load: every lesson of a load row of its group, part and subject, as long as the row says,
//     taught by the row's teacher in one of the teacher's rooms (a computer room where the row needs
//     one), no row given more lessons than it asks; a subject's practice on days after its theory;
//   - no student with a free pair between two lessons of a day, and at most the group's daily limit
//     of pairs a day (three where no "group-max-per-day" rule is for every group);
//   - every hard college rule, each kind checked from its wording.
// A double-staffed subject's lesson (a split group's subject with a second teacher) is listed as
// its two halves at one time, each with its teacher and room: the check takes the two as the
// whole group's one lesson.
// A gap, and a teacher's window, is any slot between two pairs of a day that the students (the
// teacher) do not sit, a closed one included: Wednesday's slots 3 and 6 stand two apart.
// With no "group-max-per-day" rule for every group ("") every group keeps three a day, its own
// rules beside: "with no rule for every group the limit is 3".
// A student's day is what the lessons of every part that holds them give: the group's students are
// the cross product of its divisions' parts, halves included.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ruled_college.hpp"
#include "schedule/rules/college_rules.hpp"

namespace planted {

enum class Fault {
    TeacherClash,
    RoomClash,
    StudentClash,
    ClosedSlot,         // a pair outside the day's open slots, or a day outside the week
    NoSuchRow,          // no load row of the lesson's group, part and subject (or no such group or part)
    WrongLength,        // not as many consecutive pairs as the row says
    QuotaExceeded,
    NotTheRowsTeacher,
    NotTheTeachersRoom, // or no room at all
    ComputerRoomMissed,
    PracticeBeforeTheory,
    Gap,
    OverDailyLimit,     // the three a day that holds where no rule names a group's daily limit
    CollegeRuleBroken,  // `kind` says which
};

struct Finding {
    Fault fault;
    std::optional<schedule::rules::CollegeKind> kind;  // of CollegeRuleBroken
    std::string text;
};

struct CollegeCheck {
    std::vector<Finding> broken;
    std::size_t asked = 0;  // lessons the load asks: a row's lesson counts once, whatever its length
    std::size_t held = 0;   // of them, those the week holds (up to each row's count)
};

// `college` gives the load (groups, teachers, partLessons), the divisions and the rules; its own
// planted week is not looked at.
CollegeCheck checkCollegeWeek(const RuledCollege& college, const std::vector<schedule::rules::PlacedLesson>& week);

const char* faultName(Fault fault);
// The fault's name, or the rule kind's for a broken college rule.
std::string findingName(const Finding& finding);

}  // namespace planted
