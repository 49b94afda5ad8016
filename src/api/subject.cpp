// Subjects: a lookup route (a missing subject is told to the client, "It is not GET method" for
// other methods on an id), and the subjects of one professional module.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

const Member subjects{
    .prefix = "/api/subject/",
    .create = WriteTexts{"error add new Subject", "added new Subject", Report::Console},
    .update = WriteTexts{"error update subject", "updated subject", Report::ShowError},
    .notSupported = "It is not GET method",
    .listLogsAgain = false,
    .missing = "error getting subject",
};

constexpr std::string_view ModulePrefix = "/api/subject/module/";

}  // namespace

void SubjectRoute(http::Response& response, const http::Request& request) {
    lookupRoute<Subject>(response, request, subjects);
}

void GetSubject(http::Response& response, const http::Request& request) {
    lookupOperation<Subject>(response, request, subjects);
}

void CreateSubject(http::Response& response, const http::Request& request) {
    createOperation<Subject>(response, request, *subjects.create);
}

void UpdateSubject(http::Response& response, const http::Request& request) {
    updateOperation<Subject>(response, request, *subjects.update);
}

// The rest of the path is the module's id, by the same rule as any id in a path.
void GetSubjectByModule(http::Response& response, const http::Request& request) {
    setJSONType(response);
    showAPIRequest(request);
    if (request.method != "GET") return;
    const auto module = boundedId<Subject>(response, request, replacePath(request.path, ModulePrefix),
                                           Bound::NonNegative);
    if (!module) return;
    const auto found = findWhere<Subject>(*settings::DB, "id_professionalmodule", db::Value(*module));
    if (!found.error.empty()) showError(request, found.error);
    sendList(response, found.rows);
}

}  // namespace api
