/*
 * Fills the caller's response in place with an error status and a text for the client.
 */
#include "timetable/week_failures.hpp"

#include <string_view>

#include "api/reply.hpp"
#include "console/request_log.hpp"

namespace timetable {
namespace {

constexpr std::string_view Unavailable = "база данных не ответила; попробуйте позже";

}  // namespace

void unavailable(http::Response& response, const http::Request& request, const std::string& reason) {
    // The detailed reason stops here; the client gets the fixed text instead.
    console::showError(request, reason);
    api::sendFailure(response, 503, Unavailable);
}

void wrongMethod(http::Response& response, const http::Request& request, const char* allowed) {
    // The header and the message use the same `allowed`, so they cannot disagree.
    response.headers.set("Allow", allowed);
    api::sendFailure(response, 405, "метод " + request.method + " здесь не поддерживается: только " + allowed);
}

}  // namespace timetable
