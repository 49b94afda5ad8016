// The listen address and the trusted proxies as settings.json and the environment give them: the
// forms taken (written back in their usual form), and the reasons that stop the start; the
// numbers' bounds and forms.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "settings/settings.hpp"

namespace {

namespace fs = std::filesystem;

// The map moves into the returned closure, so lookups work after the argument is gone and the
// process's real variables are not consulted. A name absent from the map gives nullopt, while one
// stored with "" gives an empty string. The tests need that difference, since an empty variable
// still overrides the file.
settings::Environment environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

// A settings.json of the test's own; removed with the object.
class SettingsFile {
public:
    // The process id keeps test programs that run side by side from sharing a file. Within one
    // process each object gets the same path, so only one may live at a time: a second would
    // overwrite the first's text, and whichever is destroyed first would remove the file under the
    // other.
    explicit SettingsFile(const std::string& text)
        : path_(fs::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()) + ".json")) {
        // The stream is a temporary, closed at the end of this statement, so the text has been
        // flushed to the file before a test hands the path to settings::load.
        std::ofstream(path_) << text;
    }
    ~SettingsFile() { fs::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// Loading from a path that does not exist is expected to succeed, so tests using it see only the
// defaults and what the environment gives.
const std::string NoFile = "/nonexistent/settings.json";

TEST(ListenAndProxies, NothingSetChangesNothing) {
    const auto loaded = settings::load(NoFile, environment({}));
    ASSERT_TRUE(loaded) << loaded.reason();
    EXPECT_EQ(loaded->listenAddress, "");
    EXPECT_TRUE(loaded->trustedProxies.empty());
}

TEST(ListenAndProxies, TakesAddressesInEveryUsualForm) {
    // The want columns hold the rewritten form: 0:0:0:0:0:0:0:1 must come back as ::1 and
    // 2001:DB8::1 in lower case. Commas, blanks and tabs may be mixed or repeated between proxies,
    // so " , " holds separators alone and gives an empty list.
    const struct {
        std::string listen, proxies;
        std::string wantListen;
        std::vector<std::string> wantProxies;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", "127.0.0.1", {"127.0.0.1"}},
        {"::1", "127.0.0.1,::1", "::1", {"127.0.0.1", "::1"}},
        {"0:0:0:0:0:0:0:1", " 10.0.0.1 ,  10.0.0.2\t2001:DB8::1 ", "::1", {"10.0.0.1", "10.0.0.2", "2001:db8::1"}},
        {"", "", "", {}},  // empty lines of an env file: every interface, no proxy
        {"0.0.0.0", " , ", "0.0.0.0", {}},
    };
    for (const auto& c : cases) {
        // Both variables are set in every row, so the row of empty strings tests a variable that
        // is set but empty; the test above covers unset ones.
        const auto loaded = settings::load(
            NoFile, environment({{"TIMETABLE_LISTEN", c.listen}, {"TIMETABLE_TRUSTED_PROXIES", c.proxies}}));
        ASSERT_TRUE(loaded) << c.listen << " / " << c.proxies << ": " << loaded.reason();
        EXPECT_EQ(loaded->listenAddress, c.wantListen) << c.listen;
        EXPECT_EQ(loaded->trustedProxies, c.wantProxies) << c.proxies;
    }

    // The second proxy is an IPv4 address in IPv6 form and must stay so, not be shortened to
    // 10.0.0.1.
    const SettingsFile file(R"({"listen": "::1", "trusted_proxies": ["127.0.0.1", "::ffff:10.0.0.1"]})");
    auto loaded = settings::load(file.path(), environment({}));
    ASSERT_TRUE(loaded) << loaded.reason();
    EXPECT_EQ(loaded->listenAddress, "::1");
    EXPECT_EQ(loaded->trustedProxies, (std::vector<std::string>{"127.0.0.1", "::ffff:10.0.0.1"}));
    // The environment wins, an empty value included.
    loaded = settings::load(file.path(), environment({{"TIMETABLE_LISTEN", ""}, {"TIMETABLE_TRUSTED_PROXIES", ""}}));
    ASSERT_TRUE(loaded) << loaded.reason();
    EXPECT_EQ(loaded->listenAddress, "");
    EXPECT_TRUE(loaded->trustedProxies.empty());
}

TEST(ListenAndProxies, RefusesWhatIsNoAddress) {
    const struct {
        std::map<std::string, std::string> env;
        std::string file;
        std::string reason;
    } cases[] = {
        {{{"TIMETABLE_LISTEN", "localhost"}}, "",
         "TIMETABLE_LISTEN must be an IP address such as 127.0.0.1 or ::1, not \"localhost\""},
        {{{"TIMETABLE_LISTEN", "127.0.0.1:8080"}}, "",
         "TIMETABLE_LISTEN must be an IP address such as 127.0.0.1 or ::1, not \"127.0.0.1:8080\""},
        {{{"TIMETABLE_LISTEN", "[::1]"}}, "",
         "TIMETABLE_LISTEN must be an IP address such as 127.0.0.1 or ::1, not \"[::1]\""},
        {{{"TIMETABLE_TRUSTED_PROXIES", "127.0.0.1,nginx"}}, "",
         "TIMETABLE_TRUSTED_PROXIES must be IP addresses separated by commas or blanks (\"nginx\" is not one)"},
        {{{"TIMETABLE_TRUSTED_PROXIES", "127.0.0.1;::1"}}, "",
         "TIMETABLE_TRUSTED_PROXIES must be IP addresses separated by commas or blanks (\"127.0.0.1;::1\" is not one)"},
        {{{"TIMETABLE_TRUSTED_PROXIES", "10.0.0.0/8"}}, "",
         "TIMETABLE_TRUSTED_PROXIES must be IP addresses separated by commas or blanks (\"10.0.0.0/8\" is not one)"},
        {{}, R"({"listen": "127.1"})", ": listen must be an IP address such as 127.0.0.1 or ::1"},
        {{}, R"({"listen": 8080})", "listen must be a string"},
        {{}, R"({"trusted_proxies": "127.0.0.1"})", ": trusted_proxies must be an array of IP addresses"},
        {{}, R"({"trusted_proxies": ["127.0.0.1", 1]})", ": trusted_proxies must be an array of IP addresses"},
        {{}, R"({"trusted_proxies": ["proxy.local"]})", ": trusted_proxies must be an array of IP addresses"},
    };
    for (const auto& c : cases) {
        // An empty file column becomes "{}", which is valid JSON, so in those rows the refusal can
        // come only from the variable. The file is removed at the end of each pass, which frees
        // the path for the next.
        const SettingsFile file(c.file.empty() ? "{}" : c.file);
        const auto loaded = settings::load(file.path(), environment(c.env));
        ASSERT_FALSE(loaded) << c.file;
        // Only the end of the reason is compared. With a reason of 60 characters and 40 expected,
        // substr starts at 20. The min makes a reason shorter than expected start at 0 and fail as
        // a mismatch; without it the unsigned subtraction would wrap and substr would throw.
        const std::string& reason = loaded.reason();
        // A file's reasons begin with its path.
        EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), c.reason.size())), c.reason) << reason;
    }
}

// Each number at its bound and one past it. The file's port and time-out may be strings, as they
// always could; a count may not.
TEST(Numbers, TakeTheirBoundsAndRefuseWhatIsBeyond) {
    const struct {
        std::map<std::string, std::string> env;
        std::string file;
        std::string reason;  // empty: taken
    } cases[] = {
        {{{"TIMETABLE_GENERATORS", "64"}}, "", ""},
        {{{"TIMETABLE_GENERATORS", "65"}}, "", "TIMETABLE_GENERATORS must be a number from 1 to 64"},
        {{}, R"({"generators": 65})", ": generators must be a number from 1 to 64"},
        {{}, R"({"generators": "8"})", ": generators must be a number from 1 to 64"},
        {{{"TIMETABLE_XLSX_BUILDERS", "1024"}}, "", ""},
        {{{"TIMETABLE_XLSX_BUILDERS", "1025"}}, "", "TIMETABLE_XLSX_BUILDERS must be a number from 1 to 1024"},
        {{{"TIMETABLE_DB_TIMEOUT", "3600"}}, "", ""},
        {{{"TIMETABLE_DB_TIMEOUT", "3601"}}, "", "TIMETABLE_DB_TIMEOUT must be a number of seconds from 1 to 3600"},
        {{}, R"({"database": {"timeout": "7", "port": "3307"}})", ""},
        {{}, R"({"database": {"timeout": 7.5}})", ": database.timeout must be a number of seconds from 1 to 3600"},
        {{}, R"({"token_failures_per_minute": "10"})", ": token_failures_per_minute must be a number from 1 to 1000000"},
    };
    for (const auto& c : cases) {
        const SettingsFile file(c.file.empty() ? "{}" : c.file);
        const auto loaded = settings::load(file.path(), environment(c.env));
        // This must come before the comparison of endings: an empty expected reason would make
        // substr start at the very end and match whatever reason was given.
        if (c.reason.empty()) {
            EXPECT_TRUE(loaded) << c.file << loaded.reason();
            continue;
        }
        ASSERT_FALSE(loaded) << c.file;
        const std::string& reason = loaded.reason();
        EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), c.reason.size())), c.reason) << reason;
    }
    // The loop shows only that numbers written as strings are accepted. This load checks what they
    // become: "7" is read as 7 and "3307" as 3307, with an empty environment so that nothing
    // overrides the file.
    const SettingsFile file(R"({"database": {"timeout": "7", "port": "3307"}, "generators": 64})");
    const auto loaded = settings::load(file.path(), environment({}));
    ASSERT_TRUE(loaded) << loaded.reason();
    EXPECT_EQ(loaded->database.timeoutSeconds, 7u);
    EXPECT_EQ(loaded->database.port, 3307u);
    EXPECT_EQ(loaded->generators, 64u);
}

}  // namespace
