#pragma once
// GET /healthz for a proxy or a monitor: whether the database answers, asked afresh every time.
// Polled every few seconds, so it writes no console line and no log entry.

#include "api/context.hpp"
#include "http/router.hpp"

namespace api {

// 200 {"database":"up"} or 503 {"database":"down"}; HEAD alike; other methods 405.
http::Handler healthCheck(Context& context);

}  // namespace api
