// Subjects of one professional module.

#include "api/models.hpp"
#include "api/operations.hpp"
#include "api/own_operations.hpp"

namespace api {

// The rest of the path is the module's id, by the same rule as any id in a path.
void subjectsOfModule(Call& call) {
    const auto module = boundedId<Subject, Bound::NonNegative>(call);
    if (!module) return;
    sendWhere<Subject>(call.context.DB, call.response, call.request, "id_professionalmodule",
                       db::Value(*module));
}

}  // namespace api
