#pragma once
// The refusals every /api/weeks/ route shares, in the added routes' one shape (api::sendFailure).

#include <string>

#include "http/message.hpp"

namespace timetable {

// 503: the database did not answer. The reason goes to the operator only.
void unavailable(http::Response& response, const http::Request& request, const std::string& reason);

// 405 with `Allow: allowed`.
void wrongMethod(http::Response& response, const http::Request& request, const char* allowed);

}  // namespace timetable
