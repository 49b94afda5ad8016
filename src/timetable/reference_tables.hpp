#pragma once
// The reference tables a week points into by id: groups, subjects, teachers, rooms and the bell
// schedule. One reader for everything that needs them (the generation, the saving of a week, its
// workbook, an edit), through the pool or inside a transaction, so that each reads the same rows
// and names them the same way.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"
#include "timetable/names.hpp"

namespace timetable {

struct ReferenceTables {
    std::vector<records::Group> groups;
    std::vector<records::Subject> subjects;
    std::vector<records::Teacher> teachers;
    std::vector<records::Classroom> rooms;
    std::vector<records::Lesson> bells;  // by id: pair p of a day is bells[p]; empty unless asked for
};

// The bell schedule is read only by those that show times.
enum class Bells { Skip, Read };

// One statement per table, in the order of ReferenceTables; the first failure is the answer.
outcome::Result<ReferenceTables> readReferenceTables(db::Pool& pool, Bells bells = Bells::Skip);
outcome::Result<ReferenceTables> readReferenceTables(db::Session& session, Bells bells = Bells::Skip);

// The bell schedule alone, by id as in ReferenceTables, for a view that names nothing.
outcome::Result<std::vector<records::Lesson>> readBells(db::Pool& pool);

// A table's records by id, for looking up what a row points to; valid while the table is.
template <class R>
std::unordered_map<std::uint64_t, const R*> byId(const std::vector<R>& records) {
    std::unordered_map<std::uint64_t, const R*> index;
    index.reserve(records.size());
    for (const R& record : records) index.emplace(record.ID, &record);
    return index;
}

// How the week names the tables' records (names.hpp).
WeekNames weekNames(const ReferenceTables& tables);

}  // namespace timetable
