#include "timetable/college_store.hpp"

#include <algorithm>

#include "records/storage.hpp"

namespace timetable {
namespace {

// A write that lost the race to insert the one row (or a group's row) to another: the row is there
// now, and the write goes over it.
template <class R, class Update>
outcome::Done insertOrUpdate(db::Pool& pool, const R& row, bool stored, Update update) {
    if (stored) {
        const auto updated = update(row);
        if (!updated) return outcome::fail(updated.reason());
        return {};
    }
    const auto inserted = records::insert(pool, row);
    if (inserted) return {};
    if (inserted.errorNumber() != db::DuplicateKey) return outcome::fail(inserted.reason());
    const auto updated = update(row);
    if (!updated) return outcome::fail(updated.reason());
    return {};
}

}  // namespace

outcome::Result<std::optional<records::College>> readCollege(db::Pool& pool) {
    auto rows = records::findAll<records::College>(pool);
    if (!rows) return outcome::fail(rows.reason());
    if (rows->empty()) return std::optional<records::College>{};
    return std::optional(*std::min_element(rows->begin(), rows->end(),
                                           [](const auto& a, const auto& b) { return a.ID < b.ID; }));
}

outcome::Done storeCollege(db::Pool& pool, records::College college) {
    const auto stored = readCollege(pool);
    if (!stored) return outcome::fail(stored.reason());
    college.ID = *stored ? (*stored)->ID : 1;
    return insertOrUpdate(pool, college, stored->has_value(),
                          [&](const records::College& row) { return records::updateAll(pool, row); });
}

outcome::Done storeGroupSemester(db::Pool& pool, std::uint64_t group, std::optional<std::uint64_t> semester) {
    const auto stored = records::first<records::Groupsemester>(pool, "id_group", db::Value(group));
    if (!stored) return outcome::fail(stored.reason());
    records::Groupsemester row{stored->found ? stored->record.ID : 0, group, semester.value_or(0)};
    if (!stored->found && !semester) return {};
    // The id of the row that got in first, when two writes insert at once.
    const auto update = [&](records::Groupsemester set) -> outcome::Result<db::Written> {
        if (set.ID == 0) {
            const auto now = records::first<records::Groupsemester>(pool, "id_group", db::Value(group));
            if (!now) return outcome::fail(now.reason());
            set.ID = now->record.ID;
        }
        return records::updateAll(pool, set);
    };
    return insertOrUpdate(pool, row, stored->found, update);
}

}  // namespace timetable
