// Semesters: read-only. Besides the list and the id read, the "weeks/" form lists the semesters
// with a given number of weeks.

#include "handlers.hpp"
#include "models.hpp"
#include "query_reply.hpp"
#include "resource.hpp"

namespace api {
namespace {

// "weeks/" anywhere in the suffix is the weeks form, whatever the method.
bool weeksForm(http::Response& response, const http::Request& request, std::string_view suffix) {
    if (suffix.find("weeks/") == std::string_view::npos) return false;
    GetSemestersByWeeks(response, request);
    return true;
}

const Member semesters{
    .prefix = "/api/semester/",
    .suffixForm = weeksForm,
};

}  // namespace

void SemesterRoute(http::Response& response, const http::Request& request) {
    standardRoute<Semester>(response, request, semesters);
}

void GetSemesters(http::Response& response, const http::Request& request) {
    listOperation<Semester>(response, request, semesters);
}

void GetSemesterById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Semester>(response, request, id);
}

// The number is read from the path itself: only what follows "/api/semester/weeks/" can be one.
void GetSemestersByWeeks(http::Response& response, const http::Request& request) {
    const ParsedId weeks = parseId(replacePath(request.path, "/api/semester/weeks/"));
    if (!weeks.value || *weeks.value < 0) return sendError(response, "strconv error");
    sendWhere<Semester>(response, request, "weeksquantity", db::Value(*weeks.value));
}

}  // namespace api
