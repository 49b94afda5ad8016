#pragma once
// The rules of the week, declared once: what the day placement's predicates, the repair search's
// model, state and scores, the generation report's reasons and the checks of a hand edit or a
// saved week ask of a week. Each of them asks a RuleSet; none of them writes a limit of its own.
//
// Numbering, the one every user of these rules speaks:
//   - a day is its number in the week, 1 Monday … 6 Saturday (FirstDay … LastDay), as the
//     generator's DayType and a saved week's Day; 0 is Sunday, the week's boundary, where nothing
//     is open. Code that counts days from 0 (the repair model's times) converts at the call.
//   - a slot is its row in the day's table, 0 … 10 (SlotsPerDay − 1), as a saved week's Slot.
//
// A rule is data: a kind, its parameters and whether it is hard (never broken) or weighted (what
// one breach costs the soft scores), so that a college's own rules can be read from its records
// later. What a kind means is written once, here; the code that keeps it is found by the kind's
// name (README.md beside this file). Rules the placement's shape itself keeps (no gap in a half's
// day, theory before practice, the halves parting only at the end of the day, one lesson per
// teacher, room and half in a slot) have no parameters and are not listed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "outcome/result.hpp"
#include "schedule/models.hpp"

namespace schedule::rules {

inline constexpr int FirstDay = 1;  // Monday
inline constexpr int LastDay = 6;   // Saturday
inline constexpr int DaysAWeek = LastDay - FirstDay + 1;

// The day number of the i-th day of the week counted from 0 (Monday).
inline constexpr int dayNumber(int fromMonday) { return fromMonday + FirstDay; }

enum class Kind : std::uint8_t {
    // Hard. The slots a lesson may take on each day: one parameter per day, Monday to Saturday, a
    // mask whose bit s opens slot s.
    OpenSlots,
    // Hard. A group of more than {students} takes its practice in two subgroups, A and B.
    SplitAbove,
    // Hard. A group half sits at most {lessons} lessons a day (a whole-group lesson counts for both).
    // The day placement lets a whole-group lesson pass one half's limit while the other half
    // catches up; the repair search keeps it strictly.
    MostADay,
    // Hard, no parameters. A split group's subject with a second teacher who is not its first is
    // taught to both halves at once, one teacher and one room each.
    DoubleStaffing,
    // Weighted, no parameters: an empty slot between a teacher's first and last lesson of a day.
    TeacherWindows,
    // Weighted, no parameters: a group half's fullest day less its emptiest, in lessons.
    DayBalance,
    // Weighted, no parameters: a subject's lessons beyond the first on one day of a group half.
    SubjectCrowding,
};

inline constexpr std::size_t KindCount = static_cast<std::size_t>(Kind::SubjectCrowding) + 1;

// The weight of a hard rule.
inline constexpr std::uint64_t Hard = 0;

struct Rule {
    Kind kind = Kind::OpenSlots;
    std::uint64_t weight = Hard;  // Hard, or the cost of one breach in the search's soft score
    std::vector<std::uint64_t> parameters;
};

// A list of rules checked and read into the form the generator asks it in. A kind that is not
// listed does not hold: every slot open, no group split, no daily limit but the day's slots, no
// double staffing, a soft score not weighed.
class RuleSet {
public:
    // Each kind at most once, with the parameters of its kind; a kind that is only hard today
    // (or only weighted) refuses the other. The reason names the rule.
    static outcome::Result<RuleSet> of(std::vector<Rule> rules);

    // The list as it was given, for showing or storing it.
    const std::vector<Rule>& rules() const { return rules_; }

    bool open(int day, std::size_t slot) const {
        return day >= FirstDay && day <= LastDay && slot < SlotsPerDay && (openSlots_[day - FirstDay] >> slot & 1u);
    }
    // The open slots of the whole week.
    std::uint64_t openSlotsAWeek() const;

    // Whether a group of this size takes its practice in two subgroups.
    bool splits(std::uint64_t students) const { return students > splitAbove_; }

    // Lessons a group half may sit in a day, and in the week (each day's limit, whatever its slots).
    std::uint64_t mostADay() const { return mostADay_; }
    std::uint64_t mostAWeek() const { return mostADay_ * DaysAWeek; }
    bool dayFull(std::uint64_t lessons) const { return lessons >= mostADay_; }

    // Whether a subject whose teachers are `first` and `second` (empty: none) is double-staffed
    // in a group of `students`: then both halves meet at once, the second with `second`.
    bool doubleStaffed(std::uint64_t students, const std::string& first, const std::string& second) const {
        return splits(students) && secondTeacher(first, second);
    }
    // The group aside: a second teacher who is not the first (the subjects feed names every
    // subject's teacher twice, which is one teacher). Only where double staffing holds.
    bool secondTeacher(const std::string& first, const std::string& second) const {
        return doubleStaffing_ && !second.empty() && second != first;
    }
    // The same of two lessons of one slot by their teachers' ids: two different teachers.
    bool twoTeachers(std::uint64_t first, std::uint64_t second) const { return doubleStaffing_ && first != second; }

    // The weight of a weighted kind; Hard (nothing) when it is not listed.
    std::uint64_t weight(Kind kind) const { return weights_[static_cast<std::size_t>(kind)]; }

private:
    std::vector<Rule> rules_;
    std::array<std::uint16_t, DaysAWeek> openSlots_{};
    std::uint64_t splitAbove_ = UINT64_MAX;
    std::uint64_t mostADay_ = SlotsPerDay;
    bool doubleStaffing_ = false;
    std::array<std::uint64_t, KindCount> weights_{};
};

// The college's week as the office has always kept it: Wednesday and Saturday break after slot 3
// (slots 4 and 5 closed) and run longer, the other days end after slot 6; more than 20 students
// split; three lessons a day; double staffing; windows weighed three times a crowded subject or
// an uneven day.
std::vector<Rule> defaultRuleList();
const RuleSet& defaults();

}  // namespace schedule::rules
