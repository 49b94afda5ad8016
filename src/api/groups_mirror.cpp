#include "groups_mirror.hpp"

#include <mutex>

#include "management.hpp"
#include "settings.hpp"
#include "storage.hpp"

namespace api {

GroupTable Groups;

bool loadGroups(const http::Request& request) {
    {
        std::shared_lock reading(Groups.lock);
        if (Groups.loaded) return true;
    }
    const auto found = findAll<Group>(*settings::DB);
    if (!found.error.empty()) {
        showError(request, found.error);
        return false;
    }
    std::unique_lock writing(Groups.lock);
    // Another request may have loaded, created or updated meanwhile: its entries are newer than
    // this snapshot, so the snapshot only fills what is missing.
    if (Groups.loaded) return true;
    for (const Group& group : found.rows) Groups.entries.emplace(group.ID, group);
    Groups.loaded = true;
    return true;
}

bool hasGroup(std::uint64_t id) {
    std::shared_lock reading(Groups.lock);
    return Groups.entries.contains(id);
}

void putGroup(const Group& group) {
    std::unique_lock writing(Groups.lock);
    Groups.entries.insert_or_assign(group.ID, group);
}

std::vector<Group> groupsOfSpecialty(std::uint64_t specialty) {
    std::vector<Group> matching;
    std::shared_lock reading(Groups.lock);
    for (const auto& [id, group] : Groups.entries)
        if (group.IDSpecialty == specialty) matching.push_back(group);
    return matching;
}

}  // namespace api
