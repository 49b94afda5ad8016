#pragma once
// What the college's routes write: its one row of settings, the rules it enters, its groups'
// divisions and the semesters set by hand. What is written has been checked by the caller.

#include <cstdint>
#include <optional>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"

namespace timetable {

// The stored row, or none.
outcome::Result<std::optional<records::College>> readCollege(db::Pool& pool);
// Writes the one row (ID 1), whether there was one or not.
outcome::Done storeCollege(db::Pool& pool, records::College college);

// The semester set by hand for the group, none clearing it (kept as 0, so that the server needs no
// right to delete from the table).
outcome::Done storeGroupSemester(db::Pool& pool, std::uint64_t group, std::optional<std::uint64_t> semester);

}  // namespace timetable
