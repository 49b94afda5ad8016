#include "settings/settings.hpp"

#include <boost/json.hpp>
#include <charconv>
#include <cstdlib>

#include "files/read_whole.hpp"

namespace settings {

namespace {

std::optional<std::string> processEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool parsePort(std::string_view text, unsigned& port) {
    unsigned value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value == 0 || value > 65535)
        return false;
    port = value;
    return true;
}

// A count from 1 to 1024, as text.
bool parseCount(std::string_view text, unsigned& count) {
    unsigned value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value == 0 || value > 1024) return false;
    count = value;
    return true;
}

// The settings that count something the server does at once: each from 1 to 1024, in the file or
// the environment; left out, the server picks from the hardware.
struct CountSetting {
    std::string_view key, variable;
    unsigned Settings::*member;
};
constexpr CountSetting CountSettings[] = {
    {"xlsx_builders", "TIMETABLE_XLSX_BUILDERS", &Settings::xlsxBuilders},
    {"generators", "TIMETABLE_GENERATORS", &Settings::generators},
};

bool parseAuth(std::string_view text, bool& needToken) {
    if (text == "token") needToken = true;
    else if (text == "off") needToken = false;
    else return false;
    return true;
}

// A string member, when present; a member of another type is an error.
bool readString(const boost::json::object& object, std::string_view key, std::string_view label,
                std::string& target, std::string& error) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) return true;
    if (!value->is_string()) {
        error = std::string(label) + " must be a string";
        return false;
    }
    target = std::string(value->as_string());
    return true;
}

bool readFile(Settings& out, const std::string& file, std::string& error) {
    const auto text = files::readWhole(file);
    if (!text) return true;  // optional
    boost::json::error_code ec;
    const boost::json::value root = boost::json::parse(*text, ec);
    if (ec || !root.is_object()) {
        error = file + ": not a JSON object" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    const auto& object = root.as_object();
    if (const auto* database = object.if_contains("database"); database && !database->is_null()) {
        if (!database->is_object()) {
            error = file + ": database must be an object";
            return false;
        }
        const auto& d = database->as_object();
        if (!readString(d, "host", "database.host", out.database.host, error) ||
            !readString(d, "user", "database.user", out.database.user, error) ||
            !readString(d, "password", "database.password", out.database.password, error) ||
            !readString(d, "name", "database.name", out.database.database, error))
            return false;
        if (const auto* port = d.if_contains("port"); port && !port->is_null()) {
            const auto number = port->is_string() ? std::string(port->as_string())
                                : port->is_int64() ? std::to_string(port->as_int64())
                                : port->is_uint64() ? std::to_string(port->as_uint64())
                                                    : std::string();
            if (!parsePort(number, out.database.port)) {
                error = file + ": database.port must be a port number";
                return false;
            }
        }
    }
    if (!readString(object, "board_url", "board_url", out.boardUrl, error)) return false;
    std::string auth;
    if (!readString(object, "api_auth", "api_auth", auth, error)) return false;
    if (!auth.empty() && !parseAuth(auth, out.writesNeedToken)) {
        error = file + ": api_auth must be \"token\" or \"off\"";
        return false;
    }
    for (const CountSetting& setting : CountSettings) {
        const auto* value = object.if_contains(setting.key);
        if (!value || value->is_null()) continue;
        const std::string number = value->is_int64()    ? std::to_string(value->as_int64())
                                   : value->is_uint64() ? std::to_string(value->as_uint64())
                                                        : std::string();
        if (!parseCount(number, out.*setting.member)) {
            error = file + ": " + std::string(setting.key) + " must be a number from 1 to 1024";
            return false;
        }
    }
    return true;
}

bool loadInto(Settings& out, std::string& error, const std::string& file, const Environment& environment) {
    out = Settings{};
    out.database.user = "timetable";
    if (!readFile(out, file, error)) return false;

    const Environment& env = environment ? environment : Environment(processEnvironment);
    if (auto v = env("TIMETABLE_DB_HOST")) out.database.host = *v;
    if (auto v = env("TIMETABLE_DB_PORT")) {
        if (!parsePort(*v, out.database.port)) {
            error = "TIMETABLE_DB_PORT must be a port number";
            return false;
        }
    }
    if (auto v = env("TIMETABLE_DB_USER")) out.database.user = *v;
    if (auto v = env("TIMETABLE_DB_PASSWORD")) out.database.password = *v;
    if (auto v = env("TIMETABLE_DB_NAME")) out.database.database = *v;
    if (auto v = env("TIMETABLE_BOARD_URL")) out.boardUrl = *v;
    if (auto v = env("TIMETABLE_API_AUTH")) {
        if (!parseAuth(*v, out.writesNeedToken)) {
            error = "TIMETABLE_API_AUTH must be \"token\" or \"off\"";
            return false;
        }
    }
    for (const CountSetting& setting : CountSettings) {
        if (auto v = env(setting.variable); v && !parseCount(*v, out.*setting.member)) {
            error = std::string(setting.variable) + " must be a number from 1 to 1024";
            return false;
        }
    }
    return true;
}

}  // namespace

outcome::Result<Settings> load(const std::string& file, const Environment& environment) {
    Settings settings;
    std::string error;
    if (!loadInto(settings, error, file, environment)) return outcome::fail(std::move(error));
    return settings;
}

}  // namespace settings
