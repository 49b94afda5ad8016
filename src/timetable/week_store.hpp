#pragma once
// Saved weeks in the database: a week and its lessons are written in one transaction, so a week
// is stored whole or not at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"
#include "timetable/week_refusal.hpp"

namespace timetable {

struct OpenedWeek {
    records::Savedweek week;
    std::vector<records::Weeklesson> lessons;  // by day, slot, group, subgroup
};

// Stores `week` (its ID, Created and Version are set here: version 1, the database's clock) with
// its lessons; answers the new week's id.
outcome::Result<std::uint64_t> saveWeek(db::Pool& pool, records::Savedweek week, std::vector<records::Weeklesson> lessons);

// Every saved week without its lessons, by id.
outcome::Result<std::vector<records::Savedweek>> listWeeks(db::Pool& pool);

// nullopt when there is no such week.
outcome::Result<std::optional<OpenedWeek>> openWeek(db::Pool& pool, std::uint64_t id);

enum class LessonsOf { Group, Teacher, Classroom };

// The lessons of one group, teacher or room in the week, in the order openWeek gives them: one
// statement that reads only those rows (an index per kind).
outcome::Result<std::vector<records::Weeklesson>> weekLessonsOf(db::Pool& pool, std::uint64_t week, LessonsOf kind,
                                                                std::uint64_t id);

// A new draft with the week's lessons and its title followed by " (копия)"; nullopt when there is
// no such week.
outcome::Result<std::optional<std::uint64_t>> copyWeek(db::Pool& pool, std::uint64_t id);

}  // namespace timetable

namespace timetable {

// Makes the week the office's current one (no other stays published) and fills the group
// timetable entries (`schedule`, `scheduleofgroup`) of the week's groups with its lessons, in
// place of what they held: one day entry per group and weekday, one entry per lesson, the slot as
// the bell of that place by id. The week's version rises and the history says who published it.
// Publishes run one after another (each waits for a lock row first), on this server or another
// one on the same database. A failure carries the database's error number, so that a lock
// conflict the pool's one retry did not resolve (db::lockConflict) can be told from an outage.
// Answers the week's new version, or the refusal: no such week, or a stale version.
outcome::Result<Refusable<std::uint64_t>> publishWeek(db::Pool& pool, std::uint64_t id, std::uint64_t version,
                                                     const std::string& who);

// The published week's id, if one is.
outcome::Result<std::optional<std::uint64_t>> currentWeek(db::Pool& pool);

}  // namespace timetable
