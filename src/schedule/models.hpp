#pragma once
// The generator's records. Counters are unsigned 64-bit; names are compared byte for byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace schedule {

// 0 is Sunday, the week boundary; 1 to 6 are Monday to Saturday.
using DayType = std::uint8_t;
inline constexpr DayType Sunday = 0;

// Lesson slots of one day; every group's table has exactly this many rows.
inline constexpr std::size_t SlotsPerDay = 11;

struct Cabinet {
    std::string Name;
    bool IsComputer = false;
    // Places for students; 0 when not known (the sample files give none), and then any group fits
    // (seats.hpp). Not part of the files' JSON forms.
    std::uint64_t Seats = 0;
};

struct Teacher {
    std::string Name;
    // In order of preference. The readers treat a missing, null or empty list alike, so the
    // record keeps no difference between them; an empty list is written as null.
    std::vector<Cabinet> Cabinets;
};

struct Subgroup {
    std::uint64_t A = 0;
    std::uint64_t B = 0;
};

// Whom one placement seats. A subgroup's value is its index in a Row's pairs.
enum class Audience : std::uint8_t { SubgroupA = 0, SubgroupB = 1, WholeGroup = 2 };

// What one placement places: theory (always for the whole group) or practice.
enum class LessonKind : std::uint8_t { Theory = 0, Practice = 1 };

// The index of a subgroup's texts in a Row (0 for A, 1 for B).
inline std::size_t rowIndex(Audience subgroup) { return static_cast<std::size_t>(subgroup); }

struct Lessons {
    std::uint64_t Theory = 0;  // always taught to the whole group
    Subgroup Practice;
    Subgroup Week;  // still allowed in the current week
};

struct Subject {
    std::string Name;
    bool IsComputer = false;  // practice needs a computer room
    std::string Teacher;
    std::string Teacher2;  // empty: taught by one teacher
    std::uint64_t SaveWeek = 0;
    // Qualified: a member may not share the unqualified name of the type it uses.
    schedule::Lessons Lessons;
};

// Ordered maps: the JSON forms write keys in byte order, and std::string compares bytes unsigned.
using SubjectMap = std::map<std::string, Subject>;

struct Group {
    std::string Name;
    std::uint64_t Quantity = 0;  // students; above the rules' SplitAbove the group splits into subgroups A and B
    SubjectMap Subjects;
};

using GroupMap = std::map<std::string, Group>;
// Looked up for every candidate slot, so hashed; writers sort the keys themselves.
using TeacherMap = std::unordered_map<std::string, Teacher>;
using CabinetMap = std::map<std::string, Cabinet>;

// Entry i is true when the slot i is taken.
using SlotFlags = std::array<bool, SlotsPerDay>;

struct Reserved {
    std::unordered_map<std::string, SlotFlags> Teachers;
    std::unordered_map<std::string, SlotFlags> Cabinets;
};

// Index 0 is subgroup A, index 1 subgroup B; an empty text is no lesson.
struct Row {
    std::array<std::string, 2> Subject;
    std::array<std::string, 2> Teacher;
    std::array<std::string, 2> Cabinet;
};

struct Schedule {
    DayType Day = 0;
    std::string Group;
    std::vector<Row> Table;  // SlotsPerDay rows
};

// One generated day, and a week of them indexed by day number.
using DayList = std::vector<Schedule>;
using WeekList = std::vector<DayList>;

// A week as the generator gives it and its JSON forms hold it: seven calls of Generate, Monday to
// Saturday, then Sunday.
inline constexpr std::size_t DaysInWeekList = 7;

}  // namespace schedule
