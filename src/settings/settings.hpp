#pragma once
// Deployment settings, read once at start: settings.json in the working directory (optional),
// then the environment, which wins. Nothing secret or site-specific is built into the code.
//
//   database.host      TIMETABLE_DB_HOST      127.0.0.1
//   database.port      TIMETABLE_DB_PORT      3306
//   database.user      TIMETABLE_DB_USER      timetable
//   database.password  TIMETABLE_DB_PASSWORD  (empty)
//   database.name      TIMETABLE_DB_NAME      Schedule
//   database.timeout   TIMETABLE_DB_TIMEOUT   5 (seconds the pool waits for the database, 1 to 3600)
//   board_url          TIMETABLE_BOARD_URL    (empty: /wekan answers not found)
//   api_auth           TIMETABLE_API_AUTH     "token" (writes need a bearer token) or "off"
//   xlsx_builders      TIMETABLE_XLSX_BUILDERS  workbooks built at once (0: half the hardware threads, at least 1)
//   listen             TIMETABLE_LISTEN       the address to listen on (empty: every interface)
//   trusted_proxies    TIMETABLE_TRUSTED_PROXIES  proxies whose X-Real-IP / X-Forwarded-For name the client
//   token_failures_per_minute  TIMETABLE_TOKEN_FAILURES_PER_MINUTE  10: failed token checks a client host
//                      may make within a minute before the next get 429
//   generators         TIMETABLE_GENERATORS   weeks generated at once, 1 to 64 (0: half the hardware threads, at least 1)
//   console_colour     TIMETABLE_CONSOLE_COLOUR "on" (colour escapes on the console) or "off"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace settings {

struct Settings {
    db::Config database;
    std::string boardUrl;
    bool writesNeedToken = true;
    unsigned xlsxBuilders = 0;  // 0: chosen from the hardware
    std::string listenAddress;  // an IPv4 or IPv6 address in its usual form; empty: every interface
    std::vector<std::string> trustedProxies;  // addresses as listenAddress; empty: none
    unsigned tokenFailuresPerMinute = 10;
    unsigned generators = 0;    // 0: chosen from the hardware
    bool consoleColour = true;
};

using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// Reads `file` (when it exists) and then `environment`, which wins: the settings, or a reason
// naming the offending setting. A missing file is not an error. Read once, in main.cpp, and handed
// to what uses them; there is no process-wide copy.
outcome::Result<Settings> load(const std::string& file = "settings.json", const Environment& environment = {});

}  // namespace settings
