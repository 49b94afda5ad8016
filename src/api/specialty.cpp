// Specialties: only "GET" lists (once logged), any id from 0 up is looked up, and the id check
// comes before the method, so a "DELETE" of the bare prefix is an id that does not parse.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

const Member specialties{
    .prefix = "/api/specialty/",
    .create = WriteTexts{"error add new Specialty", "added new Specialty", Report::Console},
    .update = WriteTexts{"error update specialty", "updated specialty", Report::ShowError},
    .bound = Bound::NonNegative,
    .notSupported = "It is not GET method",
    .listLogsAgain = false,
    .listAnyMethod = false,
};

}  // namespace

void SpecialtyRoute(http::Response& response, const http::Request& request) {
    standardRoute<Specialty>(response, request, specialties);
}

void GetSpecialties(http::Response& response, const http::Request& request) {
    listOperation<Specialty>(response, request, specialties);
}

// Reads its id from the path itself; the route has already accepted the same text.
void GetSpecialty(http::Response& response, const http::Request& request) {
    const auto id = boundedId<Specialty>(response, request, replacePath(request.path, specialties.prefix),
                                         specialties.bound);
    if (id) readOperation<Specialty>(response, request, *id);
}

void CreateSpecialty(http::Response& response, const http::Request& request) {
    createOperation<Specialty>(response, request, *specialties.create);
}

void UpdateSpecialty(http::Response& response, const http::Request& request) {
    updateOperation<Specialty>(response, request, *specialties.update);
}

}  // namespace api
