#pragma once
// Deployment settings, read once at start: settings.json in the working directory (optional),
// then the environment, which wins. Nothing secret or site-specific is built into the code.
//
//   database.host      TIMETABLE_DB_HOST      127.0.0.1
//   database.port      TIMETABLE_DB_PORT      3306
//   database.user      TIMETABLE_DB_USER      timetable
//   database.password  TIMETABLE_DB_PASSWORD  (empty)
//   database.name      TIMETABLE_DB_NAME      Schedule
//   board_url          TIMETABLE_BOARD_URL    (empty: /wekan answers not found)
//   api_auth           TIMETABLE_API_AUTH     "token" (writes need a bearer token) or "off"
//   xlsx_builders      TIMETABLE_XLSX_BUILDERS  workbooks built at once (0: half the hardware threads, at least 1)

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pool.hpp"

namespace settings {

struct Settings {
    db::Config database;
    std::string boardUrl;
    bool writesNeedToken = true;
    unsigned xlsxBuilders = 0;  // 0: chosen from the hardware
};

using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// Reads `file` (when it exists) and then `environment`. Answers false with a message naming the
// offending setting; a missing file is not an error.
bool load(Settings& out, std::string& error, const std::string& file = "settings.json",
          const Environment& environment = {});

// The process-wide values, set once at start before anything is served.
void install(Settings settings);
const Settings& current();

// The one database handle of the process.
extern db::Pool* DB;

}  // namespace settings
