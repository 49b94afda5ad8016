#pragma once
// Teachers and cabinets have the same JSON form in the teachers file and in a dump.

#include "schedule/formats/json_tree.hpp"
#include "schedule/models.hpp"

namespace schedule::json {

bool readCabinet(const Node& node, Cabinet& cabinet);
bool readTeacher(const Node& node, Teacher& teacher);

}  // namespace schedule::json
