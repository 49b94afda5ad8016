// The subjects of a study plan: any id from 0 up is looked up, whatever the table holds.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

// Serves the subjects of plans through the shared resource templates, with one record supplying
// the path prefix, the write texts and the id bound. Routing and listing receive the whole record,
// whereas create and update receive just their own texts.
const Member plannedSubjects{
    .prefix = "/api/subjectofplan/",
    .create = WriteTexts{"error add new Subjectofplan", "added new Subjectofplan", Report::Console},
    .update = WriteTexts{"error update Subjectofplan", "updated Subjectofplan", Report::ShowError},
    .bound = Bound::NonNegative,
};

}  // namespace

void SubjectofplanRoute(http::Response& response, const http::Request& request) {
    standardRoute<Subjectofplan>(response, request, plannedSubjects);
}

void GetSubjectofplan(http::Response& response, const http::Request& request) {
    listOperation<Subjectofplan>(response, request, plannedSubjects);
}

// Neither the record nor its bound is passed here: the id comes in already converted, so changing
// `.bound` above does not alter this call.
void GetSubjectofplanById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Subjectofplan>(response, request, id);
}

void CreateSubjectofplan(http::Response& response, const http::Request& request) {
    createOperation<Subjectofplan>(response, request, *plannedSubjects.create);
}

void UpdateSubjectofplan(http::Response& response, const http::Request& request) {
    updateOperation<Subjectofplan>(response, request, *plannedSubjects.update);
}

}  // namespace api
