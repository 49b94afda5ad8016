/*
 * Lets a day's list be written into JSON already under way.
 */
#pragma once

#include "schedule/formats/json_out.hpp"
#include "schedule/models.hpp"

namespace schedule::json {

void writeDay(Out& out, const DayList& day);

}  // namespace schedule::json
