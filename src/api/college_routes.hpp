#pragma once
// The college's own setup, as the office enters it (registered in the route table,
// src/routes/route_table.cpp): its term and day settings, each group's current semester, the
// rules it lives by and its groups' divisions. Reads are open; writes pass the write gate.

#include "http/message.hpp"

namespace api {

struct RouteSet;  // api/route_set.hpp

// /api/college/: GET and PUT the term and day settings; /api/college/semesters/: every group's
// current semester; PUT /api/college/semesters/<group id> sets or clears one by hand.
extern const RouteSet CollegeRoutes;
// /api/constraints/: GET every rule, POST one, DELETE /api/constraints/<id>.
extern const RouteSet ConstraintsRoutes;
// /api/divisions/: GET every group's divisions, POST one, DELETE /api/divisions/<id>.
extern const RouteSet DivisionsRoutes;
// The requests of these sets that may go through the write gate: PUT, POST and DELETE.
bool CollegeWrites(const http::Request& request);

}  // namespace api
