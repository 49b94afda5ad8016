#pragma once
// An independent check of a week against the placement's hard rules (see schedule/repair/search.hpp),
// written from the rules alone so that it can judge the generator's and the repair's weeks.
// Each violation comes with its rule and a sentence naming who, when and where.
//
// It does not ask schedule/rules/week_rules.hpp, on purpose: it is the oracle the placement and the
// repair are judged by, so it states the office's week (the open slots, three a day, who splits,
// double staffing) again in its own words. Were it to read the same RuleSet as the generator, a
// wrong rule there would pass its own check.
//
// How lessons are read from the rows: a row whose halves hold the same subject, teacher and room
// is one whole-group lesson (so is a double-staffed one: Teacher in A, Teacher2 in another room in
// B); any other filled half is a lesson of that subgroup. A split group's whole-group lessons are
// its theory and its subgroup lessons its practice; an unsplit group has only whole-group lessons,
// of which the first Theory of the week are the theory and the rest the practice.

#include <string>
#include <vector>

#include "schedule/models.hpp"

namespace planted {

enum class Rule {
    TeacherClash,
    RoomClash,
    SubgroupClash,      // a group half in two lessons at once (the group listed twice on a day)
    MoreThanThree,      // more than three lessons a day for a group half
    Gap,                // an empty slot between a group half's lessons of a day
    ForbiddenSlot,
    PracticeBeforeTheoryEnds,
    ComputerPracticeOutside,
    NotTheTeachersRoom,
    QuotaExceeded,
    UnknownSubject,     // a lesson of a subject the group does not have
    UnknownGroup,
    NotTheSubjectsTeacher,
    SubgroupOfUnsplitGroup,
    SubjectTwiceADay,   // checked only when asked for: FET's model, not a hard rule of ours
};

struct Violation {
    Rule rule;
    std::string text;
};

struct CheckOptions {
    const schedule::CabinetMap* pool = nullptr;  // rooms open to every teacher
    bool subjectOnceADay = false;                 // at most one lesson of a subject a day per group half
};

// `groups` with their counters as before the week was generated; `week` as seven calls of
// Generate give it, Monday first and Sunday last.
std::vector<Violation> checkWeek(const schedule::GroupMap& groups, const schedule::TeacherMap& teachers,
                                 const schedule::WeekList& week, const CheckOptions& options = {});

const char* ruleName(Rule rule);

}  // namespace planted
