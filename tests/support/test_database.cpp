/*
 * Creates a database for a test, loads the schema into it and runs SQL over one MariaDB
 * connection. Errors are reported as gtest failures rather than returned, and the constructors
 * read them back to decide whether the object is ready. An object made by name owns its database
 * and drops it at the end; one made by anotherSession() only connects to it. serverEnvironment()
 * passes the same address and name on to a server process.
 */
#include "test_database.hpp"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// An unset variable and an empty one look the same to callers; getenv's null must not reach
// std::string.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

MYSQL* handle(void* p) { return static_cast<MYSQL*>(p); }

}  // namespace

bool TestDatabase::connect() {
    if (env("TIMETABLE_TEST_DB_PORT").empty()) {
        ADD_FAILURE() << "No test database: run the tests through ./scripts/test, which starts one "
                         "and sets TIMETABLE_TEST_DB_*";
        return false;
    }
    MYSQL* db = mysql_init(nullptr);
    // Stored before the connection is tried, so the destructor also frees the handle when
    // connecting fails.
    connection_ = db;
    const std::string host = env("TIMETABLE_TEST_DB_HOST").empty() ? "127.0.0.1" : env("TIMETABLE_TEST_DB_HOST");
    mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // No database is selected here, as it may not exist yet; the constructors do that with USE.
    // CLIENT_MULTI_STATEMENTS is what lets exec() send several statements in one string.
    if (!mysql_real_connect(db, host.c_str(), env("TIMETABLE_TEST_DB_USER").c_str(),
                            env("TIMETABLE_TEST_DB_PASSWORD").c_str(), nullptr,
                            static_cast<unsigned>(std::atoi(env("TIMETABLE_TEST_DB_PORT").c_str())), nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        ADD_FAILURE() << "cannot reach the test database: " << mysql_error(db);
        return false;
    }
    return true;
}

TestDatabase::TestDatabase(Attach, const std::string& name) : owner_(false), name_(name) {
    if (!connect()) return;
    exec("USE `" + name_ + "`");
    // exec() returns nothing, so its outcome is read from gtest. A failure recorded earlier in the
    // same test leaves the object not ready too.
    ready_ = !::testing::Test::HasFailure();
}

std::unique_ptr<TestDatabase> TestDatabase::anotherSession() const {
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<TestDatabase>(new TestDatabase(Attach{}, name_));
}

TestDatabase::TestDatabase(const std::string& name) : name_(name) {
    if (!connect()) return;
    // The drop comes first to clear a database of this name left by an earlier run.
    exec("DROP DATABASE IF EXISTS `" + name_ + "`; CREATE DATABASE `" + name_ +
         "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci; USE `" + name_ + "`");
    std::ifstream schema(std::string(TIMETABLE_SOURCE_DIR) + "/db/schema.sql");
    std::ostringstream text;
    text << schema.rdbuf();
    if (text.str().empty()) {
        ADD_FAILURE() << "db/schema.sql is missing";
        return;
    }
    exec(text.str());
    ready_ = !::testing::Test::HasFailure();
}

TestDatabase::~TestDatabase() {
    if (!connection_) return;
    // A session that does not own the database, or never became ready, only closes its connection.
    if (ready_ && owner_) mysql_query(handle(connection_), ("DROP DATABASE IF EXISTS `" + name_ + "`").c_str());
    mysql_close(handle(connection_));
}

void TestDatabase::exec(const std::string& sql) {
    MYSQL* db = handle(connection_);
    if (mysql_real_query(db, sql.data(), sql.size()) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(db) << "\n" << sql.substr(0, 300);
        return;
    }
    // Each statement's result has to be fetched and freed before the connection takes another
    // command. mysql_next_result() gives 0 while more follow, -1 at the end and a positive number
    // on an error, so the loop also stops at a failed statement and the check after it reports
    // that.
    do {
        if (MYSQL_RES* result = mysql_store_result(db)) mysql_free_result(result);
    } while (mysql_next_result(db) == 0);
    if (mysql_errno(db) != 0) ADD_FAILURE() << "SQL failed: " << mysql_error(db);
}

std::vector<std::vector<std::string>> TestDatabase::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    MYSQL* db = handle(connection_);
    if (mysql_real_query(db, sql.data(), sql.size()) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(db) << "\n" << sql;
        return out;
    }
    MYSQL_RES* result = mysql_store_result(db);
    // A statement that yields no result set, such as an UPDATE, gives no rows.
    if (!result) return out;
    const unsigned columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        // The lengths keep cells that contain NUL bytes whole.
        const unsigned long* lengths = mysql_fetch_lengths(result);
        std::vector<std::string> cells;
        for (unsigned i = 0; i < columns; ++i)
            cells.push_back(row[i] ? std::string(row[i], lengths[i]) : "NULL");
        out.push_back(std::move(cells));
    }
    mysql_free_result(result);
    return out;
}

std::string TestDatabase::scalar(const std::string& sql) {
    const auto r = rows(sql);
    // No rows give an empty string, whereas an SQL NULL gives the text "NULL".
    return r.empty() || r[0].empty() ? "" : r[0][0];
}

// The nullopt entries remove variables that the server would otherwise inherit from the shell
// running the tests.
std::map<std::string, std::optional<std::string>> TestDatabase::serverEnvironment() const {
    return {
        {"TIMETABLE_DB_HOST", env("TIMETABLE_TEST_DB_HOST").empty() ? "127.0.0.1" : env("TIMETABLE_TEST_DB_HOST")},
        {"TIMETABLE_DB_PORT", env("TIMETABLE_TEST_DB_PORT")},
        {"TIMETABLE_DB_USER", env("TIMETABLE_TEST_DB_USER")},
        {"TIMETABLE_DB_PASSWORD", env("TIMETABLE_TEST_DB_PASSWORD")},
        {"TIMETABLE_DB_NAME", name_},
        {"TIMETABLE_API_AUTH", std::nullopt},
        {"TIMETABLE_BOARD_URL", std::nullopt},
    };
}

}  // namespace testing_support
