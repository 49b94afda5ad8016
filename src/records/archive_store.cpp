/*
 * Sets, clears and reads the flags that mark records as archived in the table `archived`, through
 * the database pool. A kind is looked up by name first; the entry found gives the other functions
 * the `kind` value they bind and the table they look in. The three reading functions pass on only
 * a failure's reason, so errorNumber() of their own result is 0, while the two writing ones return
 * what the pool answered.
 */
#include "records/archive_store.hpp"

#include <array>

#include "records/models.hpp"
#include "records/storage.hpp"

namespace records {
namespace {

// The kinds the record pages list, named as in their API paths (/api/bellschedule/ for lessons,
// /api/module/ for professional modules).
constexpr std::array<ArchiveKind, 12> Kinds{{
    {"teacher", RecordInfo<Teacher>::table},
    {"group", RecordInfo<Group>::table},
    {"specialty", RecordInfo<Specialty>::table},
    {"bellschedule", RecordInfo<Lesson>::table},
    {"classroom", RecordInfo<Classroom>::table},
    {"subject", RecordInfo<Subject>::table},
    {"subjecttype", RecordInfo<Subjecttype>::table},
    {"attestation", RecordInfo<Attestation>::table},
    {"cycle", RecordInfo<Cycle>::table},
    {"module", RecordInfo<Professionalmodule>::table},
    {"studyplan", RecordInfo<Studyplan>::table},
    {"subjectofplan", RecordInfo<Subjectofplan>::table},
}};

// SQL text for the database to evaluate, so it is joined into the statement; bound as a parameter
// it would arrive as a plain string.
constexpr std::string_view Now = "DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')";

// NULL and an empty text both come out as "".
std::string text(const std::optional<std::string>& cell) { return cell ? *cell : std::string(); }

}  // namespace

// The match is exact, case included. The pointer leads into a constant table, so it stays valid
// for the whole run; nobody frees it.
const ArchiveKind* archiveKind(std::string_view name) {
    for (const auto& kind : Kinds)
        if (kind.name == name) return &kind;
    // The functions below take the kind by reference, so a caller must test for null before
    // dereferencing.
    return nullptr;
}

outcome::Result<std::vector<ArchiveEntry>> readArchive(db::Pool& pool) {
    const auto result =
        pool.query("SELECT `kind`, `id_record`, `at`, `who` FROM `archived` WHERE `archived` = 1 ORDER BY `kind`, `id_record`");
    if (!result) return outcome::fail(result.reason());
    std::vector<ArchiveEntry> entries;
    for (const auto& row : result->rows) {
        // Checked before the four cells are indexed; one row of another width fails the whole
        // reading, and the entries gathered so far are dropped.
        if (row.size() != 4) return outcome::fail("archive: expected 4 columns, got " + std::to_string(row.size()));
        entries.push_back({text(row[0]), numberOf(row[1]), text(row[2]), text(row[3])});
    }
    return entries;
}

outcome::Result<std::vector<std::uint64_t>> archivedIds(db::Pool& pool, const ArchiveKind& kind) {
    // A named local, because the span passed to the query only points at it.
    const db::Value name{std::string(kind.name)};
    const auto result = pool.query("SELECT `id_record` FROM `archived` WHERE `archived` = 1 AND `kind` = ? ORDER BY `id_record`",
                                   std::span<const db::Value>(&name, 1));
    if (!result) return outcome::fail(result.reason());
    std::vector<std::uint64_t> ids;
    for (const auto& row : result->rows)
        if (!row.empty()) ids.push_back(numberOf(row[0]));
    return ids;
}

outcome::Result<bool> recordExists(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id) {
    const db::Value param(id);
    // A table name cannot be a bound parameter, so it is joined in from the kind. The backquotes
    // are needed: `group` is a reserved word in SQL.
    const auto result = pool.query("SELECT `id` FROM `" + std::string(kind.table) + "` WHERE `id` = ?",
                                   std::span<const db::Value>(&param, 1));
    if (!result) return outcome::fail(result.reason());
    // A missing row is a successful false. The Result's own bool says only that the query worked;
    // the answer is in value().
    return !result->rows.empty();
}

outcome::Result<db::Written> archiveRecord(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id,
                                           std::string_view who) {
    // In the order of the placeholders: kind, id, who. The flag's assignment must stay last in the
    // statement, since MySQL assigns from left to right and both IFs need the old flag: a restored
    // row (0) takes the new time and name, then becomes 1. With the flag set first, both would see
    // 1 and keep the old ones.
    const std::array<db::Value, 3> params{db::Value(std::string(kind.name)), db::Value(id), db::Value(std::string(who))};
    // A record archived again keeps its first time and name; one restored and archived again
    // takes the new ones.
    return pool.execute("INSERT INTO `archived` (`kind`, `id_record`, `archived`, `at`, `who`) VALUES (?, ?, 1, " +
                            std::string(Now) +
                            ", ?) ON DUPLICATE KEY UPDATE `at` = IF(`archived` = 1, `at`, VALUES(`at`)), "
                            "`who` = IF(`archived` = 1, `who`, VALUES(`who`)), `archived` = 1",
                        params);
}

outcome::Result<db::Written> restoreRecord(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id) {
    // The update leaves `at` and `who` as they were, so a restored row still tells of its last
    // archiving.
    const std::array<db::Value, 2> params{db::Value(std::string(kind.name)), db::Value(id)};
    return pool.execute("UPDATE `archived` SET `archived` = 0 WHERE `kind` = ? AND `id_record` = ?", params);
}

}  // namespace records
