#include "api/groups_mirror.hpp"

#include "api/storage.hpp"

namespace api {

outcome::Done GroupMirror::load(db::Pool& database) {
    {
        std::shared_lock reading(lock_);
        if (loaded_) return {};
    }
    const auto found = findAll<Group>(database);
    if (!found) return outcome::fail(found.reason());
    std::unique_lock writing(lock_);
    // Another request may have loaded, created or updated meanwhile: its entries are newer than
    // this snapshot, so the snapshot only fills what is missing.
    if (loaded_) return {};
    for (const Group& group : *found) entries_.emplace(group.ID, group);
    loaded_ = true;
    return {};
}

bool GroupMirror::has(std::uint64_t id) const {
    std::shared_lock reading(lock_);
    return entries_.contains(id);
}

void GroupMirror::put(const Group& group) {
    std::unique_lock writing(lock_);
    entries_.insert_or_assign(group.ID, group);
}

std::vector<Group> GroupMirror::ofSpecialty(std::uint64_t specialty) const {
    std::vector<Group> matching;
    std::shared_lock reading(lock_);
    for (const auto& [id, group] : entries_)
        if (group.IDSpecialty == specialty) matching.push_back(group);
    return matching;
}

bool GroupMirror::update(const Group& group, const std::function<bool()>& write) {
    std::lock_guard inOrder(updating_);
    if (!has(group.ID)) return false;
    if (write()) put(group);
    return true;
}

}  // namespace api
