#pragma once
// A posted week's workbook, the bytes /api/schedule/xlsx answers, laid out as the debug workbook's
// day sheets (day_sheet.hpp).

#include <memory>
#include <string>
#include <system_error>

#include "schedule/formats/read_week.hpp"

namespace schedule {

// A posted week in generation order (Monday first, as the generation endpoint answers it) as
// sheets Monday-1 to Saturday-6, Sunday, always empty, left out; as the bytes of the file. One
// day at a time becomes records and a sheet, and the parsed week is let go before the file is read
// back, so the memory this takes stays a small multiple of the posted text. Every file involved is
// made in a PrivateFolder under `scratchParent` and is gone when this returns. Errors: as
// saveWorkbook's, the system's for the folder, and std::errc::io_error when the file cannot be
// read back.
std::error_code postedWeekWorkbook(std::unique_ptr<PostedWeek> week, const std::string& scratchParent,
                                   std::string& bytes) noexcept;

}  // namespace schedule
