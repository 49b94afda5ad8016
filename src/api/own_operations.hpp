#pragma once
// Operations that only one resource has, named in its declaration in api_table.cpp.

#include "api/dispatch.hpp"

namespace api {

// Classrooms: a create that also shows the stored room on the console; the computer rooms (true)
// or the lecture rooms (false); the lookup by room name.
void createClassroom(Call& call);
template <bool computerRooms>
void roomsOfType(Call& call);
void classroomByName(Call& call);

// Groups: the whole-record update of a group in the table; the groups of one specialty.
void updateGroup(Call& call);
void groupsOfSpecialty(Call& call);

// Group timetable entries: "day/<weekday>" lists the timetable days of one weekday.
bool dayForm(std::string_view suffix);
void scheduleOfDay(Call& call);

// Semesters: "weeks/<n>" lists the semesters of n weeks.
bool weeksForm(std::string_view suffix);
void semestersOfWeeks(Call& call);

}  // namespace api
