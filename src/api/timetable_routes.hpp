#pragma once
// The handlers of the week made from the office's records and of the saved weeks (registered in
// the route table, src/routes/route_table.cpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/context.hpp"
#include "http/message.hpp"
#include "timetable/week_workbook.hpp"

namespace api {

// POST /api/timetable/generate {"semester": id, "seed": n?}: the week and its report.
void GenerateFromRecords(http::Response& response, const http::Request& request, api::Context& context);

struct RouteSet;  // api/route_set.hpp

// /api/weeks/…: saved weeks (list, save, open, copy, views, edits, publishing, workbooks).
extern const RouteSet WeeksRoutes;
// Its requests that may go through the write gate: every method that writes somewhere beneath it
// (POST, PATCH, DELETE), and PUT, which it refuses; none of them needs its body to be refused.
bool WeeksWrites(const http::Request& request);
// /api/weeks/<id>/xlsx/group|teacher|room, one of WeeksRoutes: the week as a workbook, one sheet
// per group, teacher or room that has lessons in it. GET or HEAD.
void WeekWorkbook(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week,
                  timetable::WeekView view);
// /api/weeks/<id>/xlsx/<word> of any other word: 404 naming it and the three there are.
void NoSuchWorkbookView(http::Response& response, std::string_view word);
// /api/weeks/<id>/check, one of WeeksRoutes: the week held to the college's rules as they stand
// now, {"hard": [{"rule","kind","ID","who","where","text"}…], "soft": [{"rule","kind","ID","weight","count"}…]}.
void WeekCheck(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week);
// A week of many groups is far larger than the server's usual body limit.
inline constexpr std::size_t WeekBodyLimit = 16 * 1024 * 1024;

}  // namespace api
