// Groups: the whole-record update of a group that exists, and the listing by specialty. Both read
// table `group` itself, so every server on one database answers alike from the moment a change
// is committed.

#include <algorithm>

#include "api/operations.hpp"
#include "api/own_operations.hpp"
#include "records/models.hpp"

namespace api {

// The whole record replaces the row: fields left out become zero. A group that is not in the
// table is refused, and nothing is written; groups are never deleted, so one found stays there
// until the write.
void updateGroup(Call& call) {
    const WriteTexts& texts = call.resource.texts.update;
    records::Group group;
    if (!acceptWrite(call, texts, group)) return;
    const auto existing = records::first<records::Group>(call.context.DB, "id", db::Value(group.ID));
    if (!existing) {
        console::showError(call.request, existing.reason());
        return sendError(call.response, texts.failure);
    }
    if (!existing->found) return sendError(call.response, texts.failure);
    answerWrite(call, records::updateAll(call.context.DB, group), texts);
}

// In id order; `null` when the specialty has no group, or the table cannot be read.
void groupsOfSpecialty(Call& call) {
    const auto specialty = quietNonNegativeId(call, call.suffix);
    if (!specialty) return;
    std::vector<records::Group> matching =
        valueOrShown(records::findWhere<records::Group>(call.context.DB, "id_specialty", db::Value(*specialty)), call.request);
    if (matching.empty()) {
        call.response.body = "null\n";
        return;
    }
    std::sort(matching.begin(), matching.end(), [](const records::Group& a, const records::Group& b) { return a.ID < b.ID; });
    sendList(call.response, matching);
}

}  // namespace api
