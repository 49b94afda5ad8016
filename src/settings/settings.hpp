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
//   console_colour     TIMETABLE_CONSOLE_COLOUR "on" (colour escapes on the console) or "off"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace settings {

struct Settings {
    db::Config database;
    std::string boardUrl;
    bool writesNeedToken = true;
    unsigned xlsxBuilders = 0;  // 0: chosen from the hardware
    bool consoleColour = true;
};

using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// Reads `file` (when it exists) and then `environment`, which wins: the settings, or a reason
// naming the offending setting. A missing file is not an error. Read once, in main.cpp, and handed
// to what uses them; there is no process-wide copy.
outcome::Result<Settings> load(const std::string& file = "settings.json", const Environment& environment = {});

}  // namespace settings
