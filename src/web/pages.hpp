#pragma once
// Handlers of the browser side: pages, the token test and their request log.

#include "message.hpp"

// One console line and one entry in log/Requests_URL.log per rendered page.
void showRequest(const http::Request& request);

// /test/ and /api/logs: tells the operator whether the request's bearer token is listed; the
// client always gets an empty 200.
void testPage(http::Response& response, const http::Request& request);
