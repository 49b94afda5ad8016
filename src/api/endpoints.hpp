#pragma once
// The API routes that are not resources: the generator, its two data feeds from the database and
// the workbook download, and the route sets declared with their paths' parameters (route_set.hpp).
// Each endpoint answers in its own way (see each file); none logs or labels its reply through the
// resource dispatch.

#include <cstddef>
#include <memory>
#include <string_view>

#include "api/build_gate.hpp"
#include "api/context.hpp"
#include "http/message.hpp"

namespace api {

using EndpointHandler = void (*)(http::Response& response, const http::Request& request, Context& context);
// The `writes` of a resource's rule or a declared route (route_set.hpp) that passes the write gate
// before it looks at anything else.
inline constexpr bool Gated = true;
// Which of a route's requests go through the write gate (see api::endpoint).
using WriteTest = bool (*)(const http::Request& request);

// /api/schedule/generate
void Generate(http::Response& response, const http::Request& request, Context& context);
// /api/getteachers, /api/getgroups/
void GetDataTeachers(http::Response& response, const http::Request& request, Context& context);
void GetDataGroups(http::Response& response, const http::Request& request, Context& context);

struct RouteSet;  // api/route_set.hpp

// /api/teacherroom/teacher/<id>: a teacher's rooms in order of preference; GET reads, PUT or
// POST (behind the write gate) replaces the list.
extern const RouteSet TeacherRoomsRoutes;
// Its requests that go through the write gate: PUT and POST.
bool TeacherRoomsWrites(const http::Request& request);

// /api/archive/: records put aside from the pages' lists (GET all, GET /<kind>/ ids); PUT
// /<kind>/<id> archives and DELETE restores, behind the write gate.
extern const RouteSet ArchiveRoutes;
// Its requests that may go through the write gate: PUT and DELETE (of a record; elsewhere 405).
bool ArchiveWrites(const http::Request& request);

// /api/session/check: POST with `Authorization: Bearer <token>` answers whether the write gate
// would let that token write (200 {"Result":"valid"}, 401 otherwise; {"Result":"off"} when the
// site turned the gate off).
void SessionCheck(http::Response& response, const http::Request& request, Context& context);

// /api/schedule/xlsx: POST a generated week, get it back as a workbook. A week of many groups is
// far larger than the server's usual body limit. Only `context.workbooks` build at once (the
// others wait briefly or get 503).
inline constexpr std::size_t ScheduleXLSXBodyLimit = 16 * 1024 * 1024;
void ScheduleXLSX(http::Response& response, const http::Request& request, Context& context);
// The gate for the workbooks built at once: `configured` of them, or half the hardware threads.
std::shared_ptr<BuildGate> workbookBuilders(unsigned configured);
// One of `context.workbooks`' builders, held while the pass lives. Every route that builds a
// workbook goes through it, so that together they never build more at once. When none is had the
// response is already the refusal: 503, `Retry-After`, and `busy` as the {"Error"}.
BuildGate::Pass workbookPass(http::Response& response, Context& context, std::string_view busy);

// The gate for the weeks generated at once, by either generation route (/api/schedule/generate,
// /api/timetable/generate): `configured` of them, or half the hardware threads, each holding a
// thread of the server's long-work pool (see Router::handleLongWork) while it generates. A few
// more may wait briefly for a place; the rest are refused at once.
std::shared_ptr<BuildGate> generationPlaces(unsigned configured);
// One of `context.generations`' places, held while the pass lives; when none is had the response
// is already the refusal: 503, `Retry-After` and a Russian {"Error"}.
BuildGate::Pass generationPass(http::Response& response, Context& context);
// What a large generation leaves freed in the heap (tens of megabytes for a large college, in
// whichever arena its thread used) goes back to the system, as after a large workbook body: called
// once the generation's own values are gone, with the reply it made.
void releaseGenerationMemory(const http::Response& answered);

}  // namespace api
