#include "settings/settings.hpp"

#include <arpa/inet.h>

#include <boost/json.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "files/read_whole.hpp"

namespace settings {

namespace {

// The name is copied because getenv needs a terminated string and a string_view need not have one.
// A variable that is set but empty comes back as an empty string, not as nullopt, so it still
// replaces a text setting from the file.
std::optional<std::string> processEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// The whole text must be one decimal number from 1 to 65535. "3306x" stops before the end, " 3306"
// does not start with a digit and "70000" is out of range, so all three are refused. The target is
// written only on success.
bool parsePort(std::string_view text, unsigned& port) {
    unsigned value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value == 0 || value > 65535)
        return false;
    port = value;
    return true;
}

// A whole number from 1 to `most`, as text (no sign, blanks or fraction).
bool parseCount(std::string_view text, unsigned& count, unsigned most) {
    unsigned value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value == 0 || value > most) return false;
    count = value;
    return true;
}

// Whole seconds from 1 to an hour, as text: 0 would make the client library wait for ever.
bool parseSeconds(std::string_view text, unsigned& seconds) { return parseCount(text, seconds, 3600); }

// A member given as a JSON integer, as the text a setting from the environment would be; with
// `orString`, a string member as its text too (a port or time-out may be written either way).
// Anything else is no text, which no parser accepts.
std::string numberText(const boost::json::value& value, bool orString) {
    if (value.is_int64()) return std::to_string(value.as_int64());
    if (value.is_uint64()) return std::to_string(value.as_uint64());
    if (orString && value.is_string()) return std::string(value.as_string());
    return {};
}

constexpr unsigned MostTokenFailures = 1000000;

// The settings that count something the server does at once, in the file or the environment; left
// out, the server picks from the hardware. Each has its bound: a generation place costs a thread
// for it and two for its waiters, so thousands of them would be thousands of threads.
struct CountSetting {
    std::string_view key, variable;
    unsigned Settings::*member;
    unsigned most;
};
constexpr CountSetting CountSettings[] = {
    {"xlsx_builders", "TIMETABLE_XLSX_BUILDERS", &Settings::xlsxBuilders, 1024},
    {"generators", "TIMETABLE_GENERATORS", &Settings::generators, 64},
};

std::string countRule(const CountSetting& setting) { return " must be a number from 1 to " + std::to_string(setting.most); }

bool parseAuth(std::string_view text, bool& needToken) {
    if (text == "token") needToken = true;
    else if (text == "off") needToken = false;
    else return false;
    return true;
}

// An IPv4 or IPv6 address, rewritten in its usual form ("::1" for "0:0:0:0:0:0:0:1"), so that
// what the server compares and prints does not depend on how it was typed.
bool parseAddress(std::string_view text, std::string& address) {
    const std::string copy(text);
    unsigned char bytes[16];
    char shown[INET6_ADDRSTRLEN];
    for (const int family : {AF_INET, AF_INET6}) {
        if (::inet_pton(family, copy.c_str(), bytes) == 1 && ::inet_ntop(family, bytes, shown, sizeof shown)) {
            address = shown;
            return true;
        }
    }
    return false;
}

// Addresses separated by commas, blanks or both; none at all is an empty list.
bool parseAddressList(std::string_view text, std::vector<std::string>& addresses, std::string& offending) {
    std::vector<std::string> parsed;
    constexpr std::string_view separators = ", \t";
    std::size_t at = text.find_first_not_of(separators);
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        const std::string_view word = text.substr(at, end - at);
        std::string address;
        if (!parseAddress(word, address)) {
            offending = std::string(word);
            return false;
        }
        parsed.push_back(std::move(address));
        at = text.find_first_not_of(separators, end);
    }
    addresses = std::move(parsed);
    return true;
}

const std::string ListenRule = " must be an IP address such as 127.0.0.1 or ::1";
const std::string ProxiesRule = " must be IP addresses separated by commas or blanks";

bool parseSwitch(std::string_view text, bool& on) {
    if (text == "on") on = true;
    else if (text == "off") on = false;
    else return false;
    return true;
}

// A string member, when present; a member of another type is an error.
bool readString(const boost::json::object& object, std::string_view key, std::string_view label,
                std::string& target, std::string& error) {
    // A missing member and a null one both leave the target alone, so the value set earlier
    // stands.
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
            if (!parsePort(numberText(*port, true), out.database.port)) {
                error = file + ": database.port must be a port number";
                return false;
            }
        }
        if (const auto* timeout = d.if_contains("timeout"); timeout && !timeout->is_null()) {
            if (!parseSeconds(numberText(*timeout, true), out.database.timeoutSeconds)) {
                error = file + ": database.timeout must be a number of seconds from 1 to 3600";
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
    for (const CountSetting& setting : CountSettings) {
        const auto* value = object.if_contains(setting.key);
        if (!value || value->is_null()) continue;
        if (!parseCount(numberText(*value, false), out.*setting.member, setting.most)) {
            error = file + ": " + std::string(setting.key) + countRule(setting);
            return false;
        }
    }
    std::string listen;
    if (!readString(object, "listen", "listen", listen, error)) return false;
    if (!listen.empty() && !parseAddress(listen, out.listenAddress)) {
        error = file + ": listen" + ListenRule;
        return false;
    }
    if (const auto* proxies = object.if_contains("trusted_proxies"); proxies && !proxies->is_null()) {
        const auto* list = proxies->if_array();
        std::vector<std::string> addresses;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            std::string address;
            if (!(*list)[i].is_string() || !parseAddress((*list)[i].as_string(), address)) {
                list = nullptr;
                break;
            }
            addresses.push_back(std::move(address));
        }
        if (!list) {
            error = file + ": trusted_proxies must be an array of IP addresses";
            return false;
        }
        out.trustedProxies = std::move(addresses);
    }
    if (const auto* failures = object.if_contains("token_failures_per_minute"); failures && !failures->is_null()) {
        if (!parseCount(numberText(*failures, false), out.tokenFailuresPerMinute, MostTokenFailures)) {
            error = file + ": token_failures_per_minute must be a number from 1 to 1000000";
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
    if (auto v = env("TIMETABLE_DB_TIMEOUT")) {
        if (!parseSeconds(*v, out.database.timeoutSeconds)) {
            error = "TIMETABLE_DB_TIMEOUT must be a number of seconds from 1 to 3600";
            return false;
        }
    }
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
    for (const CountSetting& setting : CountSettings) {
        if (auto v = env(setting.variable); v && !parseCount(*v, out.*setting.member, setting.most)) {
            error = std::string(setting.variable) + countRule(setting);
            return false;
        }
    }
    // Empty, as an env file line "TIMETABLE_LISTEN=" gives: every interface.
    if (auto v = env("TIMETABLE_LISTEN")) {
        out.listenAddress.clear();
        if (!v->empty() && !parseAddress(*v, out.listenAddress)) {
            error = "TIMETABLE_LISTEN" + ListenRule + ", not \"" + *v + "\"";
            return false;
        }
    }
    if (auto v = env("TIMETABLE_TRUSTED_PROXIES")) {
        std::string offending;
        if (!parseAddressList(*v, out.trustedProxies, offending)) {
            error = "TIMETABLE_TRUSTED_PROXIES" + ProxiesRule + " (\"" + offending + "\" is not one)";
            return false;
        }
    }
    if (auto v = env("TIMETABLE_TOKEN_FAILURES_PER_MINUTE")) {
        if (!parseCount(*v, out.tokenFailuresPerMinute, MostTokenFailures)) {
            error = "TIMETABLE_TOKEN_FAILURES_PER_MINUTE must be a number from 1 to 1000000";
            return false;
        }
    }
    return true;
}

}  // namespace

// On failure the half-filled settings are dropped with this local, and only the reason goes out.
outcome::Result<Settings> load(const std::string& file, const Environment& environment) {
    Settings settings;
    std::string error;
    if (!loadInto(settings, error, file, environment)) return outcome::fail(std::move(error));
    return settings;
}

}  // namespace settings
