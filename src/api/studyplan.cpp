// Study plans: the standard resource with the row-count bound.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

// Binds the Studyplan model to the shared resource templates. The route function hands the whole
// record to standardRoute, while the others each start a single operation directly; create and
// update take their reply texts from the same record the route uses.
const Member studyPlans{
    .prefix = "/api/studyplan/",
    .create = WriteTexts{"error add new StudyPlan", "added new StudyPlan", Report::Console},
    .update = WriteTexts{"error update StudyPlan", "updated StudyPlan", Report::ShowError},
};

}  // namespace

void StudyplanRoute(http::Response& response, const http::Request& request) {
    standardRoute<Studyplan>(response, request, studyPlans);
}

void GetStudyPlan(http::Response& response, const http::Request& request) {
    listOperation<Studyplan>(response, request, studyPlans);
}

void GetStudyPlanById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Studyplan>(response, request, id);
}

// Dereferencing `create` relies on the initializer in studyPlans; without that entry there would
// be no texts to pass.
void CreateStudyPlan(http::Response& response, const http::Request& request) {
    createOperation<Studyplan>(response, request, *studyPlans.create);
}

void UpdateStudyPlan(http::Response& response, const http::Request& request) {
    updateOperation<Studyplan>(response, request, *studyPlans.update);
}

}  // namespace api
