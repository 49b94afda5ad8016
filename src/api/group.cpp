// Groups: the writes that keep the group mirror equal to table `group`, and the listing by
// specialty that reads the mirror.

#include "api/models.hpp"
#include "api/operations.hpp"
#include "api/own_operations.hpp"

namespace api {

void createGroup(Call& call) {
    const WriteTexts& texts = call.resource.texts.create;
    Group group;
    if (!acceptWrite(call, texts, group)) return;
    // Loaded first, so that the new entry is not mistaken for the whole table.
    if (const auto loaded = call.context.groups.load(call.context.DB); !loaded)
        console::showError(call.request, loaded.reason());
    const auto written = insert(call.context.DB, group);
    if (written) {
        if (group.ID == 0) group.ID = written->insertId;
        call.context.groups.put(group);
    }
    answerWrite(call, written, texts);
}

// The whole record replaces the row and then the entry: fields left out become zero in both.
void updateGroup(Call& call) {
    const WriteTexts& texts = call.resource.texts.update;
    Group group;
    if (!acceptWrite(call, texts, group)) return;
    if (const auto loaded = call.context.groups.load(call.context.DB); !loaded) {
        console::showError(call.request, loaded.reason());
        return sendError(call.response, texts.failure);
    }
    outcome::Result<db::Written> written = db::Written{};  // replaced by the write, which runs when known
    const bool known = call.context.groups.update(group, [&] {
        written = updateAll(call.context.DB, group);
        return written.ok();
    });
    if (!known) return sendError(call.response, texts.failure);
    answerWrite(call, written, texts);
}

void groupsOfSpecialty(Call& call) {
    const auto specialty = quietNonNegativeId(call, call.suffix);
    if (!specialty) return;
    if (const auto loaded = call.context.groups.load(call.context.DB); !loaded)
        console::showError(call.request, loaded.reason());
    const std::vector<Group> matching = call.context.groups.ofSpecialty(*specialty);
    if (matching.empty()) {
        call.response.body = "null\n";
        return;
    }
    sendList(call.response, matching);
}

}  // namespace api
