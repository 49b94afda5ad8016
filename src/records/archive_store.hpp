#pragma once
// The archive (table `archived`): records put aside from the office's pages, by kind and id. The
// records themselves stay where they are; an archived record is only hidden by the pages.
//
// One row per kind and record once archived; restoring clears its flag rather than deleting the
// row, because the server's database account may not delete from this table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace records {

// A kind of record the archive takes: its name in paths (the API's own path word) and its table.
struct ArchiveKind {
    std::string_view name;
    std::string_view table;
};

// The kind named `name`, or none.
const ArchiveKind* archiveKind(std::string_view name);

struct ArchiveEntry {
    std::string kind;
    std::uint64_t record = 0;
    std::string when;  // the database's clock, YYYY-MM-DD HH:MM:SS
    std::string who;   // the name of the write token
};

// Every archived record, by kind and id.
outcome::Result<std::vector<ArchiveEntry>> readArchive(db::Pool& pool);
// The ids of a kind's archived records, in order.
outcome::Result<std::vector<std::uint64_t>> archivedIds(db::Pool& pool, const ArchiveKind& kind);
// Whether the kind's table has a row with that id.
outcome::Result<bool> recordExists(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id);
// Puts the record into the archive; one already there keeps its time and who archived it.
outcome::Result<db::Written> archiveRecord(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id,
                                           std::string_view who);
// Takes the record out of the archive (nothing happens to one that is not there).
outcome::Result<db::Written> restoreRecord(db::Pool& pool, const ArchiveKind& kind, std::uint64_t id);

}  // namespace records
