// Professional modules and the cycles that group them: two lookup routes that answer no body at
// all to a method they do not serve. Both create texts name the cycle, and both reads name the
// teacher when nothing is found: clients match these texts as they are.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

const Member modules{
    .prefix = "/api/module/",
    .create = WriteTexts{"error add new cycle", "added new cycle", Report::Console},
    .update = WriteTexts{"error update module", "updated module", Report::ShowError},
    .notSupported = {},
    .listLogsAgain = false,
    .missing = "error getting teacher",
};

const Member cycles{
    .prefix = "/api/cycle/",
    .create = WriteTexts{"error add new cycle", "added new cycle", Report::Console},
    .update = WriteTexts{"error update cycle", "updated cycle", Report::ShowError},
    .notSupported = {},
    .listLogsAgain = false,
    .missing = "error getting teacher",
};

}  // namespace

void ModuleApi(http::Response& response, const http::Request& request) {
    lookupRoute<Professionalmodule>(response, request, modules);
}

void CycleApi(http::Response& response, const http::Request& request) {
    lookupRoute<Cycle>(response, request, cycles);
}

}  // namespace api
