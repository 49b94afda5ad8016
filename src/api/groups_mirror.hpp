#pragma once
// `Groups`: the rows of table `group` kept in memory for the listing by specialty and the group
// update. It mirrors the table: it is loaded on its first use once the database answers (the
// database may be down when the server starts, so a failed load is retried on the next use), a
// group created through the API is added with its assigned id, and a group update replaces the
// entry after the same record was written to its row.
//
// One readers-writer lock guards the map. It is held only around the map itself, never while the
// database is asked, so a slow database never holds up the listing. Group updates take `writing`
// from the lookup to the replacement, statement included, so that two updates of one group reach
// the table and the map in the same order.

#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "message.hpp"
#include "models.hpp"

namespace api {

struct GroupTable {
    std::shared_mutex lock;
    std::mutex writing;
    std::map<std::uint64_t, Group> entries;
    bool loaded = false;
};

extern GroupTable Groups;

// Loads the table if that has not happened yet; false (after showError) while the database fails.
bool loadGroups(const http::Request& request);

bool hasGroup(std::uint64_t id);
// Adds the group, or replaces the entry with its ID whole.
void putGroup(const Group& group);
// A copy of the entries whose IDSpecialty is `specialty`, in id order.
std::vector<Group> groupsOfSpecialty(std::uint64_t specialty);

}  // namespace api
