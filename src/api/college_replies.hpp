#pragma once
// The replies the college's route sets (college_routes.hpp) share: the database that did not
// answer, and the answer to a DELETE of one row by its ID.

#include <cstdint>
#include <string>
#include <string_view>

#include "api/route_set.hpp"
#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace api {

// 503, worded as the weeks' routes word it; the reason goes to the operator only.
void collegeUnavailable(RouteCall& call, const std::string& reason);

// 200 {"ID": id} when the row went, 404 «нет <whose> с ID id» when there was none, 503 when the
// database did not answer.
void answerRemoval(RouteCall& call, const outcome::Result<db::Written>& removed, std::string_view whose,
                   std::uint64_t id);

}  // namespace api
