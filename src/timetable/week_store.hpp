#pragma once
// Saved weeks in the database: a week and its lessons are written in one transaction, so a week
// is stored whole or not at all.

#include <cstdint>
#include <optional>
#include <vector>

#include "api/models.hpp"
#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace timetable {

struct OpenedWeek {
    api::Savedweek week;
    std::vector<api::Weeklesson> lessons;  // by day, slot, group, subgroup
};

// Stores `week` (its ID, Created and Version are set here: version 1, the database's clock) with
// its lessons; answers the new week's id.
outcome::Result<std::uint64_t> saveWeek(db::Pool& pool, api::Savedweek week, std::vector<api::Weeklesson> lessons);

// Every saved week without its lessons, by id.
outcome::Result<std::vector<api::Savedweek>> listWeeks(db::Pool& pool);

// nullopt when there is no such week.
outcome::Result<std::optional<OpenedWeek>> openWeek(db::Pool& pool, std::uint64_t id);

// A new draft with the week's lessons and its title followed by " (копия)"; nullopt when there is
// no such week.
outcome::Result<std::optional<std::uint64_t>> copyWeek(db::Pool& pool, std::uint64_t id);

}  // namespace timetable
