// Subject types: the standard resource with the row-count bound. Create and update differ in the
// letter case of their texts; both are sent as they are.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

const Member subjectTypes{
    .prefix = "/api/subjecttype/",
    .create = WriteTexts{"error add new Subjecttype", "added new Subjecttype", Report::Console},
    .update = WriteTexts{"error update subjecttype", "updated subjecttype", Report::ShowError},
};

}  // namespace

void SubjecttypeRoute(http::Response& response, const http::Request& request) {
    standardRoute<Subjecttype>(response, request, subjectTypes);
}

void GetSubjecttype(http::Response& response, const http::Request& request) {
    listOperation<Subjecttype>(response, request, subjectTypes);
}

void GetSubjecttypeById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Subjecttype>(response, request, id);
}

void CreateSubjecttype(http::Response& response, const http::Request& request) {
    createOperation<Subjecttype>(response, request, *subjectTypes.create);
}

void UpdateSubjecttype(http::Response& response, const http::Request& request) {
    updateOperation<Subjecttype>(response, request, *subjectTypes.update);
}

}  // namespace api
