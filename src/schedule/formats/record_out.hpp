#pragma once
// Subjects, teachers and cabinets as JSON: one form for the state dump and the data feeds.
// Subjects have no JSON keys of their own, so their field names are the keys; teachers and
// cabinets use the teachers file's keys.

#include "schedule/formats/json_out.hpp"
#include "schedule/models.hpp"

namespace schedule::json {

void writeSubject(Out& out, const Subject& subject);
void writeCabinet(Out& out, const Cabinet& cabinet);
// An empty cabinet list is written as null, as the teachers file reads it back.
void writeTeacher(Out& out, const Teacher& teacher);

}  // namespace schedule::json
