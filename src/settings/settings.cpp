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

bool parseAuth(std::string_view text, bool& needToken) {
    if (text == "token") needToken = true;
    else if (text == "off") needToken = false;
    else return false;
    return true;
}

bool parseSwitch(std::string_view text, bool& on) {
    if (text == "on") on = true;
    else if (text == "off") on = false;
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
    std::string colour;
    if (!readString(object, "console_colour", "console_colour", colour, error)) return false;
    if (!colour.empty() && !parseSwitch(colour, out.consoleColour)) {
        error = file + ": console_colour must be \"on\" or \"off\"";
        return false;
    }
    if (const auto* builders = object.if_contains("xlsx_builders"); builders && !builders->is_null()) {
        const std::string number = builders->is_int64() ? std::to_string(builders->as_int64())
                                   : builders->is_uint64() ? std::to_string(builders->as_uint64())
                                                           : std::string();
        if (!parseCount(number, out.xlsxBuilders)) {
            error = file + ": xlsx_builders must be a number from 1 to 1024";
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
    if (auto v = env("TIMETABLE_CONSOLE_COLOUR")) {
        if (!parseSwitch(*v, out.consoleColour)) {
            error = "TIMETABLE_CONSOLE_COLOUR must be \"on\" or \"off\"";
            return false;
        }
    }
    if (auto v = env("TIMETABLE_XLSX_BUILDERS")) {
        if (!parseCount(*v, out.xlsxBuilders)) {
            error = "TIMETABLE_XLSX_BUILDERS must be a number from 1 to 1024";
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
