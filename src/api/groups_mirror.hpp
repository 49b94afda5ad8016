#pragma once
// The rows of table `group` kept in memory for the listing by specialty and the group update. It
// mirrors the table: it is loaded on its first use once the database answers (the database may
// be down when the server starts, so a failed load is retried on the next use), a group created
// through the API is added with its assigned id, and a group update replaces the entry after the
// same record was written to its row.
//
// One readers-writer lock guards the map. It is held only around the map itself, never while the
// database is asked, so a slow database never holds up the listing. Group updates are serialised
// from the lookup to the replacement, statement included, so that two updates of one group reach
// the table and the map in the same order.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "api/models.hpp"
#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace api {

class GroupMirror {
public:
    // Loads the table if that has not happened yet; the reason while the database fails.
    outcome::Done load(db::Pool& database);

    bool has(std::uint64_t id) const;
    // Adds the group, or replaces the entry with its ID whole.
    void put(const Group& group);
    // A copy of the entries whose IDSpecialty is `specialty`, in id order.
    std::vector<Group> ofSpecialty(std::uint64_t specialty) const;

    // Runs `write` for a group already in the mirror, one update at a time, and puts the group
    // when it succeeded. False (nothing written) when the group is not in the mirror.
    bool update(const Group& group, const std::function<bool()>& write);

private:
    mutable std::shared_mutex lock_;
    std::mutex updating_;
    std::map<std::uint64_t, Group> entries_;
    bool loaded_ = false;
};

}  // namespace api
