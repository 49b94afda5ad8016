#pragma once
// The week's lesson form: every lesson as one entry by ids, with its day, first pair, length and
// the part of the group it is for. It says what the generation's `"week"` (two halves per row)
// cannot: a brigade's lesson, a lesson of two or three pairs. The generation answers it as
// `"lessons"`, and a week is saved from it; stored, a lesson of L pairs is L rows, one per pair.

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outcome/result.hpp"
#include "records/models.hpp"
#include "schedule/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "timetable/reference_tables.hpp"
#include "timetable/week_lessons.hpp"

namespace timetable {

// One lesson in the lesson form. Subgroup is the part: "" the whole group, "A"/"B" a half, or a
// part of one of the group's divisions. IDClassroom 0: no room given.
struct FormLesson {
    std::uint64_t Day = 1;
    std::uint64_t Slot = 0;
    std::uint64_t Length = 1;
    std::uint64_t IDGroup = 0;
    std::string Subgroup;
    std::uint64_t IDSubject = 0;
    std::uint64_t IDTeacher = 0;
    std::uint64_t IDClassroom = 0;
    friend bool operator==(const FormLesson&, const FormLesson&) = default;
};

// The lessons of a week in the generator's form (days 1 to 6, then Sunday, which holds none): a row
// whose halves are the same lesson is the whole group's, otherwise each half that holds one is its
// subgroup's, as a saved week reads that form (week_lessons.hpp). Each of one pair.
std::vector<schedule::rules::PlacedLesson> placedOfWeek(const schedule::WeekList& week);

// Names back to ids (the names the generation gave, so each is found). A lesson of two teachers
// at once takes its first: the generation gives a double-staffed lesson as two, one per half. A
// room of no record, or none, is 0.
std::vector<FormLesson> formOf(const std::vector<schedule::rules::PlacedLesson>& lessons, const IdsByName& ids);

// [{"Day","Slot","Length","IDGroup","Subgroup","IDSubject","IDTeacher","IDClassroom"}, ...]
void appendLessons(std::string& out, const std::vector<FormLesson>& lessons);

// `"lessons"` of a request: an array of such objects ("Length" 1 when left out, "Subgroup" "" and
// "IDClassroom" 0 likewise). Fails in Russian naming the lesson by its place and the field: a day
// outside 1–6, a pair outside 1–11, a run past the day's last pair, a length outside 1–3, an id
// missing or not a whole number. Whether the ids are records is the caller's to check.
outcome::Result<std::vector<FormLesson>> readLessons(const boost::json::value& lessons);

// The first lesson that points at no group, subject, teacher or room (IDClassroom 0 is none), or
// at a part its group does not have ("", "A", "B" and the parts of its divisions), in words that
// name it by its place; none when every lesson is known.
std::optional<std::string> unknownIn(const std::vector<FormLesson>& lessons, const ReferenceTables& tables,
                                     const WeekNames& names, const std::vector<schedule::rules::GroupDivisions>& divisions);

// The rows a saved week keeps: a lesson of L pairs is L rows, one per pair, in one room.
std::vector<records::Weeklesson> storedRows(const std::vector<FormLesson>& lessons);

}  // namespace timetable
