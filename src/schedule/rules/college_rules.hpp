#pragma once
// The rules a college enters for itself: who is not free when, how many pairs a teacher or a group
// takes a day, how many days and windows a teacher has, how far apart a group's lessons of one
// subject stand. Each is one `CollegeRule`; what each kind means is written once, below, and the
// one evaluator of a finished week (`breaches`) is the definition the saved week's check, the hand
// edits and the generation's report answer by. The repair search keeps the same rules
// incrementally (schedule/repair/), and its weeks are held to `breaches` by the tests.
//
// The week's numbering is that of week_rules.hpp: days 1 Monday … 6 Saturday, slots 0 … 10.
// Names are the week's names (the generator keys groups, subjects, teachers and rooms by name;
// timetable/names.hpp makes them unique), so that a rule, a generated week and a saved week's
// lessons read back by their names all speak of the same records.
//
// Groups are divided more ways than two halves. A group's parts: "" the whole group; "A" and "B"
// its halves (the division every group that splits has); and the parts of each further division
// the office declares (brigades "Б1", "Б2", "Б3" …). Two lessons of one group share students
// exactly when their parts do: the whole group shares with every part, a part with itself, two
// parts of one division never, and two parts of different divisions always (a brigade may hold
// students of both halves, so it meets neither half's lesson).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/result.hpp"

namespace schedule::rules {

enum class CollegeKind : std::uint8_t {
    TeacherUnavailable,  // "teacher-unavailable": the teacher teaches at none of `slots`
    GroupUnavailable,    // "group-unavailable": no part of the group sits a lesson at any of `slots`
    RoomUnavailable,     // "room-unavailable": no lesson in the room at any of `slots`
    TeacherMaxPerDay,    // "teacher-max-per-day": at most `figure` pairs a day (teacher "" : every teacher)
    TeacherMinPerDay,    // "teacher-min-per-day": at least `figure` pairs on every day the teacher teaches at all
    TeacherMaxDays,      // "teacher-max-days": teaches on at most `figure` days of the week
    TeacherMaxWindows,   // "teacher-max-windows": at most `figure` windows over the week, a window
                         //   being a free pair between two of the teacher's pairs of one day
    GroupMaxPerDay,      // "group-max-per-day": every part of the group (group "": every group) sits
                         //   at most `figure` pairs a day; a whole-group pair counts for each part
    SubjectDaysApart,    // "subject-days-apart": two lessons of one subject (subject "": every subject)
                         //   of a group (group "": every group) whose parts share students stand on
                         //   days at least `figure` apart (1: not on the same day)
};
inline constexpr std::size_t CollegeKindCount = static_cast<std::size_t>(CollegeKind::SubjectDaysApart) + 1;

// The kind's name as the API and the pages write it ("teacher-unavailable"), and back.
std::string_view kindName(CollegeKind kind);
std::optional<CollegeKind> kindNamed(std::string_view name);

struct DaySlot {
    int day = 1;   // 1 … 6
    int slot = 0;  // 0 … 10
    friend bool operator==(const DaySlot&, const DaySlot&) = default;
};

// The weight of a rule that must hold.
inline constexpr std::uint64_t HardRule = 0;

struct CollegeRule {
    std::uint64_t id = 0;  // the stored rule's ID; 0 for a rule no record holds (a default)
    CollegeKind kind = CollegeKind::TeacherUnavailable;
    // HardRule, or 1 … 100: what one breach costs the soft score.
    std::uint64_t weight = HardRule;
    // Whom it concerns, by the week's names; "" is every one of them where the kind allows it.
    std::string teacher, group, room, subject;
    std::uint64_t figure = 0;     // Max or Min of the limits
    std::vector<DaySlot> slots;   // the unavailable kinds
    bool hard() const { return weight == HardRule; }
};

// The divisions of one group beyond its halves: each a list of its parts' names.
struct GroupDivisions {
    std::string group;
    std::vector<std::vector<std::string>> divisions;
};

// Whether lessons of parts `a` and `b` of one group share students (see the top of this file).
bool shareStudents(const GroupDivisions& group, std::string_view a, std::string_view b);

// Whether `part` is one of the group's: the whole group, a half, or a part of one of its declared
// divisions (`group` null: a group that declares none).
bool hasPart(const GroupDivisions* group, std::string_view part);

// One lesson of a finished week as the rules see it: `length` consecutive pairs from `slot` in one room.
struct PlacedLesson {
    int day = 1, slot = 0, length = 1;
    std::string group, part, subject;
    std::vector<std::string> teachers;  // one, or two for a double-staffed lesson
    std::string room;                   // "" none given
};

// One rule broken in a week: the rule, whom it concerns and where, in the office's words
// («Петров П.П. не работает по понедельникам: понедельник, 1 пара»), and how many times it is
// broken there (the soft score counts `count` × the rule's weight).
struct Breach {
    std::size_t rule = 0;  // index into the rules given
    std::string who;       // the teacher's, group's or room's name
    std::string where;     // "понедельник, 1 пара", "понедельник", or "" for the whole week
    std::uint64_t count = 1;
    std::string text;      // the whole sentence
};

// Every breach of every rule in `week`, by rule, then day and slot.
std::vector<Breach> breaches(const std::vector<CollegeRule>& rules, const std::vector<GroupDivisions>& divisions,
                             const std::vector<PlacedLesson>& week);

// The rule in words for the office: «Петров П.П.: не больше 4 пар в день», «ИС-21: не занята в
// понедельник, 1 пара».
std::string ruleText(const CollegeRule& rule);

// The figure of a limit: the field that holds it ("Max", "Min") and the figures it may take; none
// for the kinds of slots. checkRule holds a rule to it, and the API reads the field by it.
struct FigureRange {
    std::string_view field;
    std::uint64_t least = 0, most = 0;
};
std::optional<FigureRange> figureRange(CollegeKind kind);

// The rule's fields checked: the figure in its range, the slots within the week, whom it
// concerns given where the kind needs it; the reason in Russian names the field.
outcome::Done checkRule(const CollegeRule& rule);

}  // namespace schedule::rules
