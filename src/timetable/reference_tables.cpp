/*
 * Loads the tables a week refers to, through a pool or a session, with one template doing the work
 * for both. Each table passes through take, which either stores the rows or keeps the reason, and
 * the bells are put in id order before anything is returned.
 */
#include "timetable/reference_tables.hpp"

#include <algorithm>

#include "records/storage.hpp"

namespace timetable {
namespace {

// Moves a table's rows into `into`, or keeps the reason of the failure.
template <class R>
bool take(outcome::Result<std::vector<R>> read, std::vector<R>& into, std::string& failure) {
    // On failure `into` is left as it was and only the reason is written.
    if (!read) {
        failure = read.reason();
        return false;
    }
    into = std::move(*read);
    return true;
}

void sortById(std::vector<records::Lesson>& bells) {
    std::sort(bells.begin(), bells.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
}

template <records::Statements D>
outcome::Result<ReferenceTables> read(D& on, Bells bells) {
    ReferenceTables tables;
    std::string failure;
    // The && chain stops at the first table that fails, so no later statement runs and `failure`
    // holds that table's reason. Skipped bells count as a success and stay empty.
    const bool read = take(records::findAll<records::Group>(on), tables.groups, failure) &&
                      take(records::findAll<records::Subject>(on), tables.subjects, failure) &&
                      take(records::findAll<records::Teacher>(on), tables.teachers, failure) &&
                      take(records::findAll<records::Classroom>(on), tables.rooms, failure) &&
                      (bells == Bells::Skip || take(records::findAll<records::Lesson>(on), tables.bells, failure));
    if (!read) return outcome::fail(failure);
    // Callers find a pair's bell by its position in the vector, so the order must not depend on
    // how the rows arrive.
    sortById(tables.bells);
    return tables;
}

}  // namespace

outcome::Result<ReferenceTables> readReferenceTables(db::Pool& pool, Bells bells) { return read(pool, bells); }

outcome::Result<ReferenceTables> readReferenceTables(db::Session& session, Bells bells) { return read(session, bells); }

outcome::Result<std::vector<records::Lesson>> readBells(db::Pool& pool) {
    auto bells = records::findAll<records::Lesson>(pool);
    // A failed result has no rows to sort and is returned as it is.
    if (bells) sortById(*bells);
    return bells;
}

WeekNames weekNames(const ReferenceTables& tables) {
    return weekNames(tables.groups, tables.subjects, tables.teachers, tables.rooms);
}

}  // namespace timetable
