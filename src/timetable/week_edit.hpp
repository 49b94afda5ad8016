#pragma once
// Hand edits of a saved week: move or change one lesson, add one, remove one. Each edit runs in
// one transaction that checks the week's version (a stale one is refused, so two clerks cannot
// overwrite each other unseen), checks the lesson where it would stand (lesson_checks.hpp),
// applies it, raises the version and writes the history.

#include <cstdint>
#include <optional>
#include <string>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"
#include "timetable/week_refusal.hpp"

namespace timetable {

enum class EditKind { Change, Add, Remove };

struct LessonEdit {
    EditKind kind = EditKind::Change;
    std::uint64_t week = 0;
    std::uint64_t lesson = 0;   // Change and Remove
    std::uint64_t version = 0;  // the version the clerk saw
    // Change: what moves; Add: `added` whole.
    std::optional<std::uint64_t> day, slot, classroom, teacher;
    records::Weeklesson added;
    std::string who;  // the write token's name
};

struct Edited {
    std::uint64_t version = 0;  // the week's version after the edit
    records::Weeklesson lesson;     // as it stands now (as it stood, for a removal)
};

// A failure is the database's (nothing was written); a refusal is the edit's own, decided in its
// transaction.
outcome::Result<Refusable<Edited>> applyEdit(db::Pool& pool, const LessonEdit& edit);

}  // namespace timetable
