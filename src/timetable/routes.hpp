#pragma once
// The routes of the week made from the office's records.

#include "api/context.hpp"
#include "http/message.hpp"
#include "http/router.hpp"

namespace timetable {

// POST /api/timetable/generate {"semester": id, "seed": n?}: the week and its report.
void GenerateFromRecords(http::Response& response, const http::Request& request, api::Context& context);

void registerTimetable(http::Router& router, api::Context& context);

}  // namespace timetable
