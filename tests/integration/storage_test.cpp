// The pool and the generic storage against a real MariaDB, in a database of the test's own that
// is dropped at the end. The server comes from TIMETABLE_TEST_DB_HOST, _PORT, _USER and _PASSWORD.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "db/pool.hpp"
#include "records/models.hpp"
#include "records/storage.hpp"

namespace {

using records::Classroom;
using records::Group;

// Quotes keep a text apart from a number in a described record: the text 7 shows as "7" and the
// number as 7, and an empty text still leaves two quotes to see.
std::string describeValue(const std::string& value) { return "\"" + value + "\""; }
// Takes numbers and flags; a bool is promoted to int by to_string, so true shows as 1. A
// std::string argument still goes to the overload above, since a non-template wins over an equally
// good template.
template <class T>
std::string describeValue(const T& value) { return std::to_string(value); }
// More specialised than the plain template, so an optional lands here; its content then goes
// through the overload for its own type, and an empty one shows as null without quotes, unlike the
// text "null".
template <class T>
std::string describeValue(const std::optional<T>& value) { return value ? describeValue(*value) : "null"; }

// Flattens a record into one line so that a single EXPECT_EQ compares all the fields forEachField
// visits, and a failure prints both records with their field names. The tests below compare
// records this way instead of field by field.
template <records::Record R>
std::string describe(const R& record) {
    std::string text;
    records::forEachField(record, [&](const auto& field, const auto& value) {
        text += std::string(field.name) + "=" + describeValue(value) + " ";
    });
    return text;
}

// ---------------------------------------------------------------------------------------------
// Reading rows needs no server.

struct CellCase {
    // Put into both cells of one row, so the same text is judged by the number rule and by the
    // flag rule.
    std::string text;
    std::uint64_t placequantity;  // the text read into an unsigned field
    bool iscomputer;              // the text read into a flag
};

// The two rules differ on the same text. "-3" and "0.5" are no unsigned decimals and give 0, yet
// as flags they are numbers other than zero and give true. "12abc" is neither, so it gives 0 and
// false. One above the 64-bit maximum gives 0, not a wrapped or clamped value, while its flag is
// true.
TEST(RowReading, CellTextBecomesFieldValues) {
    const std::vector<CellCase> cases = {
        {"42", 42, true},
        {"0", 0, false},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), true},
        {"2", 2, true},
        // Unsigned fields take 0 for what is not a plain unsigned decimal.
        {"-3", 0, true},
        {"18446744073709551616", 0, true},
        {"12abc", 0, false},
        {" 5", 0, false},
        {"0.5", 0, true},
        {"0.0", 0, false},
        {"", 0, false},
        {"yes", 0, false},
    };
    const std::vector<std::string> columns = {"placequantity", "iscomputer"};
    // The match of columns to fields is worked out once from the names and then serves for each
    // row read with the same columns.
    const auto fields = records::fieldsOfColumns<Classroom>(columns);
    for (const auto& c : cases) {
        SCOPED_TRACE("cell \"" + c.text + "\"");
        const auto record = records::readRow<Classroom>(fields, {c.text, c.text});
        EXPECT_EQ(record.Placequantity, c.placequantity);
        EXPECT_EQ(record.Iscomputer, c.iscomputer);
    }
}

// The cell under "NAME" must not reach the name field, nor may "note" shift the cells after it.
// Placequantity has no column here and iscomputer is NULL, so both keep their zero values; the id
// 7 comes from the fourth cell and the building 3 from the last.
TEST(RowReading, ColumnsMatchByExactNameInAnyOrder) {
    const std::vector<std::string> columns = {"NAME", "note", "name",
                                              "id", "iscomputer", "id_building"};
    const auto fields = records::fieldsOfColumns<Classroom>(columns);
    const auto record =
        records::readRow<Classroom>(fields, {"upper", "extra", "Lab", "7", std::nullopt, "3"});
    EXPECT_EQ(describe(record), describe(Classroom{7, 0, false, 3, "Lab"}));
}

// ---------------------------------------------------------------------------------------------
// The database shared by every test below.

class StorageDatabase : public testing::Environment {
public:
    // Lets the fixtures reach the one environment object; set when it is registered, during static
    // initialisation, so it is there before a test runs.
    static StorageDatabase* instance;

    // Doubles as the list of missing variables while readServer() collects them. Once it is set,
    // pool may be null, so DatabaseTest::SetUp looks here before it touches the pool.
    std::string problem;  // why there is no database; empty when there is one
    db::Config server;    // the account, without a default database
    db::Config config;    // the test's own database
    // Creates and drops the database, kills connections and plays the other client in the lock
    // test. It is separate from the pool under test, so its statements never run on a connection
    // that a test is about to cut.
    std::unique_ptr<db::Pool> admin;
    std::unique_ptr<db::Pool> pool;

    // Runs once before the tests. It notes a problem and returns instead of failing, so the
    // row-reading tests still run without a server while each database test fails with the reason.
    void SetUp() override {
        if (!readServer()) return;
        admin = std::make_unique<db::Pool>(server);
        config = server;
        // The process id keeps two runs on one machine out of each other's database: process 4711
        // uses tt_storage_4711. If an earlier run with the same id left its database behind, the
        // first statement below drops it.
        config.database = "tt_storage_" + std::to_string(getpid());
        // The deadlock test keeps two transactions open on this pool at the same time, so it needs
        // at least two connections; with one, the first would wait at the latch for a partner that
        // has no connection to start on.
        config.maxConnections = 4;
        // admin has no default database, so each table below is created under its full name. The
        // backquotes are needed for the table called group too, since that is a reserved word in
        // SQL.
        const std::string name = "`" + config.database + "`";
        for (const std::string& sql : {
                 "DROP DATABASE IF EXISTS " + name,
                 "CREATE DATABASE " + name + " CHARACTER SET utf8mb4",
                 "CREATE TABLE " + name + ".`group` ("
                 " id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                 " id_specialty BIGINT UNSIGNED NOT NULL DEFAULT 0,"
                 " year BIGINT UNSIGNED NOT NULL DEFAULT 0,"
                 " id_teacher BIGINT UNSIGNED NOT NULL DEFAULT 0,"
                 " groupnumber MEDIUMTEXT NOT NULL,"
                 " studentsquantity BIGINT UNSIGNED NOT NULL DEFAULT 0)",
                 // An extra column placed first, signed numbers and NULL-able cells: the reader
                 // must go by names and cope with what older tables hold. MyISAM hands rows back
                 // in the order they were written, so only ORDER BY puts the lowest id first.
                 "CREATE TABLE " + name + ".`classroom` ("
                 " id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                 " note VARCHAR(50) NOT NULL DEFAULT 'not a field',"
                 " placequantity INT NULL,"
                 " iscomputer TINYINT(1) NULL,"
                 " id_building INT NULL,"
                 " name VARCHAR(255) NULL) ENGINE=MyISAM",
             }) {
            // The statements depend on the ones before them, so the first failure ends the
            // preparation and its text becomes the reason shown by the database tests.
            if (const auto result = admin->execute(sql); !result.ok()) {
                problem = "cannot prepare the test database: " + result.reason();
                return;
            }
        }
        // Made last: a pool that is not null means that the database and both tables exist.
        pool = std::make_unique<db::Pool>(config);
    }

    // admin must outlast the test's pool, as it sends the final DROP. The name is empty when SetUp
    // stopped before choosing one, and then nothing is dropped; it is already set when creating a
    // table failed, so a half-prepared database is removed too.
    void TearDown() override {
        pool.reset();
        if (admin && !config.database.empty())
            (void)admin->execute("DROP DATABASE IF EXISTS `" + config.database + "`");  // best effort
        admin.reset();
    }

private:
    // Asks for all four variables before judging, so one run names everything that is missing. A
    // variable that is set but empty counts as given, which allows an account without a password.
    bool readServer() {
        auto get = [&](const char* name) -> std::string {
            const char* value = std::getenv(name);
            // The comma goes in only after the first name: with host and port missing, the list
            // reads "TIMETABLE_TEST_DB_HOST, TIMETABLE_TEST_DB_PORT", and the sentence is put in
            // front of it further down.
            if (value == nullptr) problem += std::string(problem.empty() ? "" : ", ") + name;
            return value != nullptr ? value : "";
        };
        server.host = get("TIMETABLE_TEST_DB_HOST");
        const std::string port = get("TIMETABLE_TEST_DB_PORT");
        server.user = get("TIMETABLE_TEST_DB_USER");
        server.password = get("TIMETABLE_TEST_DB_PASSWORD");
        server.database.clear();
        if (!problem.empty()) {
            problem = "the test MariaDB is not given; set " + problem;
            return false;
        }
        const char* portEnd = port.data() + port.size();
        // The end is compared as well as the error, because from_chars stops quietly at the first
        // character that is no digit: "3306x" would pass as 3306. An empty text and a number too
        // large for the port's type come back as errors.
        const auto [end, error] = std::from_chars(port.data(), portEnd, server.port);
        if (error != std::errc() || end != portEnd) {
            problem = "TIMETABLE_TEST_DB_PORT is not a port number: " + port;
            return false;
        }
        return true;
    }
};

// Registering from a static initialiser puts the environment in place before the tests are run,
// with no main() of its own. GoogleTest takes ownership of the object and deletes it, so nothing
// here may.
StorageDatabase* StorageDatabase::instance = static_cast<StorageDatabase*>(
    testing::AddGlobalTestEnvironment(new StorageDatabase));

class DatabaseTest : public testing::Test {
protected:
    StorageDatabase& database = *StorageDatabase::instance;

    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test gets to use a null
    // pool. TRUNCATE also sets AUTO_INCREMENT back, and that is why tests can expect the first id
    // picked to be 1.
    void SetUp() override {
        if (!database.problem.empty()) GTEST_FAIL() << database.problem;
        for (const char* sql : {"TRUNCATE TABLE `group`", "TRUNCATE TABLE `classroom`"})
            ASSERT_EQ(pool().execute(sql).reason(), "");
    }

    // Valid only after SetUp has found no problem; before that the pointer may be null.
    db::Pool& pool() { return *database.pool; }

    // The answer identifies a connection for later use only when p holds a single one, since
    // another call on a larger pool may be served by a different connection. Gives 0 when the
    // query failed or returned no single value.
    std::uint64_t connectionId(db::Pool& p) {
        const auto result = p.query("SELECT CONNECTION_ID()");
        EXPECT_EQ(result.reason(), "");
        const db::Table table = result.valueOr({});
        if (table.rows.size() != 1 || !table.rows[0][0]) return 0;
        return records::detail::parseUnsigned(*table.rows[0][0]);
    }

    // Goes through admin, so the order to kill does not travel on the connection it ends. A failed
    // assertion leaves only this helper; the calling test carries on.
    void kill(std::uint64_t connection) {
        const std::vector<db::Value> id{connection};
        ASSERT_EQ(database.admin->execute("KILL CONNECTION ?", id).reason(), "");
    }

    // Runs call() (one statement with SLEEP on the one-connection pool victim) and kills it, the
    // query alone or the whole connection, while the server is executing it.
    template <class Call>
    auto interrupted(db::Pool& victim, const char* what, Call&& call) {
        // Asked before the slow statement starts, because afterwards the pool's one connection is
        // busy. With a single connection, call() is bound to run on the one named here.
        const std::uint64_t id = connectionId(victim);
        std::thread killer([&] {
            const std::vector<db::Value> param{id};
            // Up to 500 looks, 20 ms apart, give the statement about ten seconds to show up, well
            // under the SLEEP(20) the tests use. The kill is sent after that even if the statement
            // was never seen, so call() does not sleep to its end.
            for (int i = 0; i < 500; ++i) {
                // The watching query holds the text SLEEP( itself; the condition on ID keeps it
                // from finding its own entry in the process list.
                const auto busy = database.admin->query(
                    "SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = ? AND "
                    "(INFO LIKE '%SLEEP(%' OR STATE = 'User sleep')",
                    param);
                if (!busy.valueOr({}).rows.empty()) break;
                if (!busy) ADD_FAILURE() << "watching the victim failed: " << busy.reason();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_EQ(database.admin->execute(std::string("KILL ") + what + " ?", param).reason(), "");
        });
        // Blocks this thread until the statement ends, which is why the kill comes from another
        // one. The join must come before the return, as the killer refers to locals of this
        // function.
        auto result = call();
        killer.join();
        return result;
    }
};

// The fields other than ID are set to values that are not zero and differ from each other, so one
// that was dropped or swapped on its way shows up. ID 0 stands for no id, which leaves the choice
// to the database.
const Group sample{0, 5, 2024, 7, "ИС-21", 25};

// Takes the record by value, so the shared sample stays as it is.
template <class R>
R withId(R record, std::uint64_t id) {
    record.ID = id;
    return record;
}

// ---------------------------------------------------------------------------------------------

using Storage = DatabaseTest;

TEST_F(Storage, InsertWithoutIdLetsTheDatabasePickIt) {
    const auto first = records::insert(pool(), sample);
    // An empty reason means success. Comparing the text instead of testing ok() makes a failed
    // check print the database's own message.
    ASSERT_EQ(first.reason(), "");
    EXPECT_EQ(first->affectedRows, 1u);
    EXPECT_EQ(first->insertId, 1u);
    const auto second = records::insert(pool(), sample);
    ASSERT_EQ(second.reason(), "");
    EXPECT_EQ(second->insertId, 2u);

    const auto all = records::findAll<Group>(pool());
    ASSERT_EQ(all.reason(), "");
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(describe((*all)[0]), describe(withId(sample, 1)));
    EXPECT_EQ(describe((*all)[1]), describe(withId(sample, 2)));
}

TEST_F(Storage, InsertWithIdKeepsItAndRefusesItTwice) {
    const auto stored = records::insert(pool(), withId(sample, 42));
    ASSERT_EQ(stored.reason(), "");
    EXPECT_EQ(stored->insertId, 42u);

    const auto again = records::insert(pool(), withId(sample, 42));
    // 1062 is the server's number for a duplicate key. The count below shows that the refused row
    // neither replaced the stored one nor was added beside it.
    EXPECT_NE(again.reason().find("1062"), std::string::npos) << again.reason();
    EXPECT_EQ(records::count<Group>(pool()).valueOr(0), 1u);

    // The database goes on from the highest id.
    EXPECT_EQ(records::insert(pool(), sample).valueOr({}).insertId, 43u);
}

TEST_F(Storage, FindWhereAndFirstSelectByColumn) {
    // The ids go in out of order, so a lowest id of 10 cannot come from insertion order, and row
    // 40 gets another year so that the filter has something to leave out.
    for (std::uint64_t id : {30, 10, 20, 40}) {
        Group group = withId(sample, id);
        group.Year = id == 40 ? 2023 : 2024;
        ASSERT_EQ(records::insert(pool(), group).reason(), "");
    }

    const auto matching = records::findWhere<Group>(pool(), "year", std::uint64_t{2024});
    ASSERT_EQ(matching.reason(), "");
    // Collected in a set because findWhere is not held to any order here, only to the right rows.
    std::set<std::uint64_t> ids;
    for (const auto& group : *matching) ids.insert(group.ID);
    EXPECT_EQ(ids, (std::set<std::uint64_t>{10, 20, 30}));

    const auto lowest = records::first<Group>(pool(), "year", std::uint64_t{2024});
    EXPECT_EQ(lowest.reason(), "");
    EXPECT_TRUE(lowest.valueOr({}).found);
    EXPECT_EQ(describe(lowest.valueOr({}).record), describe(withId(sample, 10)));

    const auto byText = records::first<Group>(pool(), "groupnumber", std::string("ИС-21"));
    EXPECT_TRUE(byText.valueOr({}).found);
    EXPECT_EQ(byText.valueOr({}).record.ID, 10u);

    // No match is not a failure: the reason stays empty, found is false and the record is a
    // default one. Callers have to look at found, since the record alone does not tell them.
    const auto none = records::first<Group>(pool(), "year", std::uint64_t{1999});
    EXPECT_EQ(none.reason(), "");
    EXPECT_FALSE(none.valueOr({}).found);
    EXPECT_EQ(describe(none.valueOr({}).record), describe(Group{}));
    EXPECT_TRUE(records::findWhere<Group>(pool(), "year", std::uint64_t{1999}).valueOr({}).empty());
}

TEST_F(Storage, FirstTakesTheLowestIdWhateverTheStoredOrder) {
    // Repeats the check on the MyISAM table, where row 30 is the first one stored. On the InnoDB
    // table a scan by primary key could give 10 without any sorting.
    for (std::uint64_t id : {30, 10, 20})
        ASSERT_EQ(records::insert(pool(), Classroom{id, 25, false, 1, "Room"}).reason(), "");
    const auto lowest = records::first<Classroom>(pool(), "name", std::string("Room"));
    EXPECT_TRUE(lowest.valueOr({}).found);
    EXPECT_EQ(lowest.valueOr({}).record.ID, 10u);
}

TEST_F(Storage, ColumnsOutsideTheRecordAreRefused) {
    ASSERT_EQ(records::insert(pool(), sample).reason(), "");
    // "ID" differs from the real column by case only, and the name with backquotes would change
    // the statement if it were pasted in. "note" is a real column of the classroom table but no
    // field of the record, so the check must go by the record's fields and not by the table.
    for (const char* column : {"nope", "ID", "", "id` = 1 OR `id", "note"}) {
        SCOPED_TRACE(column);
        const auto rows = records::findWhere<Classroom>(pool(), column, std::uint64_t{1});
        EXPECT_NE(rows.reason(), "");
        EXPECT_TRUE(rows.valueOr({}).empty());
        const auto one = records::first<Group>(pool(), column, std::uint64_t{1});
        EXPECT_NE(one.reason(), "");
        EXPECT_FALSE(one.valueOr({}).found);
    }
}

// The same generic reads and writes run on the pool and inside a transaction's session, where
// they see the transaction's own rows and leave nothing once it is rolled back.
TEST_F(Storage, FindMatchingAndInsertRunOnThePoolAndInATransaction) {
    // Only row 10 meets both conditions used below: 20 has another specialty and 30 another year.
    // A search that joined the conditions with OR, or dropped one, would return more than {10}.
    for (const auto& [id, specialty, year] : {std::tuple{10, 5, 2024}, {20, 6, 2024}, {30, 5, 2023}}) {
        Group group = withId(sample, id);
        group.IDSpecialty = specialty;
        group.Year = year;
        ASSERT_EQ(records::insert(pool(), group).reason(), "");
    }
    const auto idsOf = [](const outcome::Result<std::vector<Group>>& rows) {
        EXPECT_EQ(rows.reason(), "");
        std::set<std::uint64_t> ids;
        for (const Group& group : rows.valueOr({})) ids.insert(group.ID);
        return ids;
    };
    using Ids = std::set<std::uint64_t>;
    EXPECT_EQ(idsOf(records::findMatching<Group>(pool(), {{"year", std::uint64_t{2024}}, {"id_specialty", std::uint64_t{5}}})),
              Ids{10});
    EXPECT_EQ(idsOf(records::findMatching<Group>(pool(), {})), (Ids{10, 20, 30}));
    // Values are bound, never spliced into the text.
    EXPECT_EQ(idsOf(records::findMatching<Group>(pool(), {{"groupnumber", std::string("x' OR '1'='1")}})), Ids{});
    // One unknown name refuses the whole search even though "year" is valid; leaving that
    // condition out instead would return rows the caller did not ask for.
    const auto unknown = records::findMatching<Group>(pool(), {{"year", std::uint64_t{2024}}, {"nope", std::uint64_t{1}}});
    EXPECT_EQ(unknown.reason(), "table `group` has no column `nope`");

    // The record's own columns are read by name: the classroom table's extra column first changes nothing.
    ASSERT_EQ(records::insert(pool(), Classroom{7, 25, true, 1, "Лаб"}).reason(), "");
    const auto rooms = records::findMatching<Classroom>(pool(), {{"name", std::string("Лаб")}});
    ASSERT_EQ(rooms.valueOr({}).size(), 1u);
    EXPECT_EQ(describe(rooms->front()), describe(Classroom{7, 25, true, 1, "Лаб"}));

    // The work ends in a failure on purpose, as that is how it asks for a rollback. Before that it
    // must see its own row 40 next to the three stored ones, four in all; the last check then
    // finds the year 2024 back at rows 10 and 20.
    const auto inside = pool().transaction([&](db::Session& session) -> outcome::Done {
        const auto added = records::insert(session, withId(sample, 40));
        if (!added) return outcome::fail(added.reason());
        EXPECT_EQ(idsOf(records::findMatching<Group>(session, {{"year", std::uint64_t{2024}}})), (Ids{10, 20, 40}));
        EXPECT_EQ(records::findAll<Group>(session).valueOr({}).size(), 4u);
        return outcome::fail("rolled back");
    });
    EXPECT_EQ(inside.reason(), "rolled back");
    EXPECT_EQ(idsOf(records::findMatching<Group>(pool(), {{"year", std::uint64_t{2024}}})), (Ids{10, 20}));
}

// Many rows go in batches of 256, 128, … 1 (300 = 256 + 32 + 8 + 4), every row whole and in order,
// whatever ID they carry; inside a rolled-back transaction none stays.
TEST_F(Storage, InsertManyWritesEveryRowInBatches) {
    std::vector<Group> groups;
    for (std::uint64_t i = 0; i < 300; ++i) {
        Group group = withId(sample, 5000 + i);  // not written: the database picks the ids
        // Year and group number vary with the row, so a row that is lost, doubled or out of place
        // at a batch boundary differs from the expected one. Row 299 has year 2089 and number
        // Г-299.
        group.Year = 1990 + i % 100;
        group.Groupnumber = "Г-" + std::to_string(i);
        groups.push_back(group);
    }
    // An empty span has to succeed without writing anything.
    ASSERT_EQ(records::insertMany<Group>(pool(), std::span<const Group>(groups.data(), 0)).reason(), "");
    EXPECT_EQ(records::findAll<Group>(pool()).valueOr({}).size(), 0u);
    ASSERT_EQ(records::insertMany<Group>(pool(), std::span<const Group>(groups)).reason(), "");
    const auto stored = records::findAll<Group>(pool());
    ASSERT_EQ(stored.reason(), "");
    ASSERT_EQ(stored->size(), groups.size());
    std::vector<Group> sorted = *stored;
    std::sort(sorted.begin(), sorted.end(), [](const Group& a, const Group& b) { return a.ID < b.ID; });
    // Row i is expected under id i + 1: numbering starts at 1 after the TRUNCATE and goes on
    // without gaps across the batches, so the ids also prove the order of writing. The ids from
    // 5000 that the records carry must not appear.
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(describe(sorted[i]), describe(withId(groups[i], i + 1))) << "row " << i;

    const auto inside = pool().transaction([&](db::Session& session) -> outcome::Done {
        const auto added = records::insertMany<Group>(session, std::span<const Group>(groups.data(), 3));
        if (!added) return outcome::fail(added.reason());
        EXPECT_EQ(records::findAll<Group>(session).valueOr({}).size(), 303u);
        return outcome::fail("rolled back");
    });
    EXPECT_EQ(inside.reason(), "rolled back");
    EXPECT_EQ(records::findAll<Group>(pool()).valueOr({}).size(), 300u);
}

// The rows of one value of a column are copied with another value there, in id order, the other
// rows left alone; a column the record does not have is refused before anything runs.
TEST_F(Storage, CopyWhereCopiesTheRowsOfOneValueWithAnother) {
    // Rows 1 and 3 hold the value 5, with rows of other values between and after them, so a copy
    // that ignored the condition would show in the number of rows.
    for (const auto& [id, specialty, number] :
         {std::tuple{1, 5, "А"}, {2, 6, "Б"}, {3, 5, "В"}, {4, 7, "Г"}}) {
        Group group = withId(sample, id);
        group.IDSpecialty = specialty;
        group.Groupnumber = number;
        ASSERT_EQ(records::insert(pool(), group).reason(), "");
    }
    const auto copied = records::copyWhere<Group>(pool(), "id_specialty", db::Value(std::uint64_t{5}),
                                                  db::Value(std::uint64_t{9}));
    ASSERT_EQ(copied.reason(), "");
    EXPECT_EQ(copied->affectedRows, 2u);
    auto all = records::findAll<Group>(pool()).valueOr({});
    std::sort(all.begin(), all.end(), [](const Group& a, const Group& b) { return a.ID < b.ID; });
    ASSERT_EQ(all.size(), 6u);
    // Sorted by id, the four originals take places 0 to 3 and the copies 4 and 5, in the order of
    // their sources: first А, then В. The expected id is taken from the stored row, because the
    // check is about the order and not the exact numbers.
    for (const auto& [at, specialty, number] : {std::tuple{4u, 9u, "А"}, {5u, 9u, "В"}}) {
        Group expected = withId(sample, all[at].ID);
        expected.IDSpecialty = specialty;
        expected.Groupnumber = number;
        EXPECT_EQ(describe(all[at]), describe(expected));
    }
    EXPECT_GT(all[5].ID, all[4].ID);
    EXPECT_EQ(all[0].IDSpecialty, 5u);

    const auto unknown = records::copyWhere<Group>(pool(), "nope", db::Value(std::uint64_t{5}), db::Value(std::uint64_t{9}));
    EXPECT_EQ(unknown.reason(), "table `group` has no column `nope`");
    EXPECT_EQ(records::findAll<Group>(pool()).valueOr({}).size(), 6u);
}

// A row read FOR UPDATE stays locked until the transaction ends: a write of it from another
// connection waits (here it gives up after its one-second lock wait); a plain read locks nothing.
TEST_F(Storage, FindMatchingForUpdateLocksTheRowsItReads) {
    ASSERT_EQ(records::insert(pool(), withId(sample, 1)).reason(), "");
    // Tries to change the row as a second client would, through admin's own connection. The
    // database is named in the statement because admin has none by default, and the error number
    // is passed on so the caller can tell a lock wait from another failure.
    const auto writeElsewhere = [&] {
        return database.admin->transaction([&](db::Session& session) -> outcome::Done {
            if (const auto set = session.execute("SET SESSION innodb_lock_wait_timeout = 1"); !set)
                return outcome::fail(set.reason(), set.errorNumber());
            const auto written =
                session.execute("UPDATE `" + database.config.database + "`.`group` SET year = 1999 WHERE id = 1");
            if (!written) return outcome::fail(written.reason(), written.errorNumber());
            return {};
        });
    };
    for (const records::Lock lock : {records::Lock::None, records::Lock::ForUpdate}) {
        const bool locks = lock == records::Lock::ForUpdate;
        SCOPED_TRACE(locks ? "FOR UPDATE" : "plain");
        outcome::Done elsewhere;
        const auto done = pool().transaction([&](db::Session& session) -> outcome::Done {
            const auto rows = records::findMatching<Group>(session, {{"id", std::uint64_t{1}}}, lock);
            if (!rows || rows->size() != 1) return outcome::fail("the row was not read: " + rows.reason());
            // Must run inside the transaction: the row lock is released when it ends, and a write
            // after that would succeed in both cases.
            elsewhere = writeElsewhere();
            return {};
        });
        EXPECT_EQ(done.reason(), "");
        // 1205 is the server's number for a lock wait that timed out; 0 means that the write went
        // through while the reading transaction was still open.
        EXPECT_EQ(elsewhere.errorNumber(), locks ? 1205u : 0u) << elsewhere.reason();
    }
}

TEST_F(Storage, UpdateNonZeroWritesOnlySetFields) {
    struct Case {
        const char* what;
        Group patch;  // ID 0 here means "the stored row's id"
        Group expected;
        std::uint64_t affectedRows;
    };
    // Zero and the empty text mean "leave it". In "text and number" the patch replaces specialty 5
    // with 9 and the number with Б-1, while 2024, 7 and 25 stay. A patch with nothing set succeeds
    // and touches no row.
    const Case cases[] = {
        {"one number", {0, 0, 2030, 0, "", 0}, {0, 5, 2030, 7, "ИС-21", 25}, 1},
        {"text and number", {0, 9, 0, 0, "Б-1", 0}, {0, 9, 2024, 7, "Б-1", 25}, 1},
        {"every field", {0, 1, 2, 3, "x", 4}, {0, 1, 2, 3, "x", 4}, 1},
        {"nothing set", {0, 0, 0, 0, "", 0}, {0, 5, 2024, 7, "ИС-21", 25}, 0},
    };
    std::uint64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on a new row, 101 to 104, so no case starts from what another one left
        // behind.
        ++id;
        ASSERT_EQ(records::insert(pool(), withId(sample, id)).reason(), "");
        const auto result = records::updateNonZero(pool(), withId(c.patch, id));
        EXPECT_EQ(result.reason(), "");
        EXPECT_EQ(result.valueOr({}).affectedRows, c.affectedRows);
        EXPECT_EQ(describe(records::first<Group>(pool(), "id", id).valueOr({}).record),
                  describe(withId(c.expected, id)));
    }

    // Without an id nothing is addressed, however much the record carries.
    const auto noId = records::updateNonZero(pool(), Group{0, 1, 1, 1, "changed", 1});
    EXPECT_EQ(noId.reason(), "");
    EXPECT_EQ(noId.valueOr({}).affectedRows, 0u);
    EXPECT_EQ(records::findWhere<Group>(pool(), "groupnumber", std::string("changed")).valueOr({}).size(), 0u);
}

TEST_F(Storage, UpdateNonZeroLeavesATrueFlagAlone) {
    ASSERT_EQ(records::insert(pool(), Classroom{1, 30, true, 2, "Lab"}).reason(), "");
    // false is the zero value of a flag, so this kind of update cannot clear one: the patch
    // changes the name alone. Clearing it takes updateAll, as the next test shows.
    ASSERT_EQ(records::updateNonZero(pool(), Classroom{1, 0, false, 0, "Hall"}).reason(), "");
    EXPECT_EQ(describe(records::first<Classroom>(pool(), "id", std::uint64_t{1}).valueOr({}).record),
              describe(Classroom{1, 30, true, 2, "Hall"}));
}

TEST_F(Storage, UpdateAllWritesZeroValues) {
    ASSERT_EQ(records::insert(pool(), Classroom{1, 30, true, 2, "Lab"}).reason(), "");
    ASSERT_EQ(records::insert(pool(), Classroom{2, 40, true, 2, "Hall"}).reason(), "");

    // Row 2 is there to show that the write stays with the id it was given, even though zeros are
    // written to all the other fields of row 1.
    const auto result = records::updateAll(pool(), Classroom{1, 0, false, 0, ""});
    EXPECT_EQ(result.reason(), "");
    EXPECT_EQ(result.valueOr({}).affectedRows, 1u);
    EXPECT_EQ(describe(records::first<Classroom>(pool(), "id", std::uint64_t{1}).valueOr({}).record),
              describe(Classroom{1, 0, false, 0, ""}));
    EXPECT_EQ(describe(records::first<Classroom>(pool(), "id", std::uint64_t{2}).valueOr({}).record),
              describe(Classroom{2, 40, true, 2, "Hall"}));

    // An id of 0 addresses nothing: the call succeeds with no row affected instead of blanking the
    // whole table.
    const auto noId = records::updateAll(pool(), Classroom{0, 0, false, 0, ""});
    EXPECT_EQ(noId.reason(), "");
    EXPECT_EQ(noId.valueOr({}).affectedRows, 0u);
}

TEST_F(Storage, StoredOdditiesReadAsZeroAndExtraColumnsAreSkipped) {
    // Leaves the nullable columns NULL, and they must read as zero values. The second row covers
    // the rest: -3 does not fit an unsigned field and reads as 0, the flag 2 reads as true, and
    // the '9' in the extra column would turn up in a field if cells were taken by position.
    ASSERT_EQ(pool().execute("INSERT INTO `classroom` (id) VALUES (1)").reason(), "");
    ASSERT_EQ(pool()
                  .execute("INSERT INTO `classroom` (id, note, placequantity, iscomputer, "
                           "id_building, name) VALUES (2, '9', -3, 2, NULL, '')")
                  .reason(),
              "");

    const auto all = records::findAll<Classroom>(pool());
    ASSERT_EQ(all.reason(), "");
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(describe((*all)[0]), describe(Classroom{1, 0, false, 0, ""}));
    EXPECT_EQ(describe((*all)[1]), describe(Classroom{2, 0, true, 0, ""}));
}

TEST_F(Storage, CountFollowsInserts) {
    EXPECT_EQ(records::count<Group>(pool()).valueOr(0), 0u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(records::insert(pool(), sample).reason(), "");
    const auto counted = records::count<Group>(pool());
    EXPECT_EQ(counted.reason(), "");
    EXPECT_EQ(counted.valueOr(0), 3u);
}

TEST_F(Storage, FindByIdCountingReadsTheRowAndTheBoundedCountTogether) {
    for (std::uint64_t id : {1, 2, 3, 7}) ASSERT_EQ(records::insert(pool(), withId(sample, id)).reason(), "");
    struct Case {
        std::int64_t id;
        std::uint64_t limit;
        std::uint64_t counted;
        std::uint64_t foundId;
    };
    // With four rows stored, counted is the smaller of the limit and 4, whether or not the row is
    // found. {2, 1, 1, 2} stops counting at 1 and still finds row 2; {7, 6, 4, 7} runs out of rows
    // at 4. A limit of 0 counts nothing, and a negative id finds no row but gets its count.
    const std::vector<Case> cases = {
        {1, 0, 0, 1},   {2, 1, 1, 2}, {7, 6, 4, 7},  // found, counting stops at the limit or the rows
        {5, 4, 4, 0},   {9, 8, 4, 0},                // missing rows keep their count
        {-5, 3, 3, 0},  {7, 100, 4, 7},
    };
    for (const Case& c : cases) {
        const auto result = records::findByIdCounting<Group>(pool(), c.id, c.limit);
        EXPECT_EQ(result.reason(), "") << c.id;
        const auto both = result.valueOr({});
        EXPECT_EQ(both.counted, c.counted) << c.id;
        EXPECT_EQ(both.record.ID, c.foundId) << c.id;
        if (c.foundId != 0) {
            EXPECT_EQ(describe(both.record), describe(withId(sample, c.foundId)));
        }
    }
}

TEST_F(Storage, TextRoundTripsUnchanged) {
    // Each text has its own risk: markup, characters outside ASCII, a backslash and SQL, a
    // character that takes four bytes in utf8mb4, the empty text, and 70000 characters, more than
    // a plain TEXT column can hold.
    const std::vector<std::string> texts = {
        "<script>alert('x')</script> & \"quoted\"",
        "Аудитория №5 — «малая»",
        "back\\slash; -- DROP TABLE `group`",
        "📅 four-byte",
        "",
        std::string(70000, 'w'),
    };
    for (const auto& text : texts) {
        // Cut to 40 bytes so that the longest text does not fill the output of a failure.
        SCOPED_TRACE(text.substr(0, 40));
        Group group = sample;
        group.Groupnumber = text;
        const auto stored = records::insert(pool(), group);
        ASSERT_EQ(stored.reason(), "");
        // Searching by the text itself sends it as a bound value a second time. Rows of earlier
        // texts are still in the table, so the id is checked too.
        const auto found = records::first<Group>(pool(), "groupnumber", text).valueOr({});
        EXPECT_TRUE(found.found);
        EXPECT_EQ(found.record.ID, stored->insertId);
        EXPECT_EQ(found.record.Groupnumber, text);
    }
}

TEST_F(Storage, MissingTableIsAnErrorText) {
    // The set-up creates no table for teachers, so these calls meet a real 1146, the server's
    // number for a missing table. An error has to stay distinguishable from an empty table: the
    // rows are empty, but the reason is not.
    const auto rows = records::findAll<records::Teacher>(pool());
    EXPECT_NE(rows.reason().find("1146"), std::string::npos) << rows.reason();
    EXPECT_TRUE(rows.valueOr({}).empty());
    EXPECT_NE(records::count<records::Teacher>(pool()).reason(), "");
    EXPECT_NE(records::insert(pool(), records::Teacher{0, "Анна", 1, "Иванова", ""}).reason(), "");
    EXPECT_NE(records::updateAll(pool(), records::Teacher{1, "Анна", 1, "Иванова", ""}).reason(), "");
}

// ---------------------------------------------------------------------------------------------

using PoolTest = DatabaseTest;

TEST_F(PoolTest, ParametersBindByType) {
    struct Case {
        db::Value value;
        std::optional<std::string> cell;
    };
    // Cells come back as text whatever was bound. The two 64-bit extremes would come back changed
    // if a value passed through a double or the wrong signedness, and monostate must arrive as
    // NULL, not as an empty text.
    const std::vector<Case> cases = {
        {std::int64_t{-5}, "-5"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {true, "1"},
        {false, "0"},
        {std::string("it's <ok>"), "it's <ok>"},
        {std::monostate{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.value_or("NULL"));
        const auto result = pool().query("SELECT ? AS v", std::span(&c.value, 1));
        ASSERT_EQ(result.reason(), "");
        EXPECT_EQ(result->columns, std::vector<std::string>{"v"});
        ASSERT_EQ(result->rows.size(), 1u);
        EXPECT_EQ(result->rows[0][0], c.cell);
    }
}

TEST_F(PoolTest, CellsLongerThanBeforeAreReadWhole) {
    // The lengths go up and down on purpose: 10 after 70000 shows that nothing of the longer cell
    // is left over, and 200000 at the end needs more room than any row before it.
    const std::vector<std::uint64_t> lengths = {3, 70000, 10, 300, 200000};
    std::vector<db::Value> params(lengths.begin(), lengths.end());
    const auto result = pool().query(
        "SELECT REPEAT('a', ?), 'b' UNION ALL SELECT REPEAT('c', ?), 'd' UNION ALL "
        "SELECT REPEAT('e', ?), 'f' UNION ALL SELECT REPEAT('g', ?), 'h' UNION ALL "
        "SELECT REPEAT('i', ?), 'j'",
        params);
    ASSERT_EQ(result.reason(), "");
    ASSERT_EQ(result->rows.size(), lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        // Row i holds the letters 'a' + 2i and 'b' + 2i: row 1 has c and d, row 4 has i and j. The
        // short second cell shows that a long neighbour did not spill into it.
        EXPECT_EQ(result->rows[i][0], std::string(lengths[i], static_cast<char>('a' + 2 * i)));
        EXPECT_EQ(result->rows[i][1], std::string(1, static_cast<char>('b' + 2 * i)));
    }
}

TEST_F(PoolTest, FailuresComeBackAsTextsAndThePoolGoesOn) {
    struct Case {
        std::string sql;
        std::vector<db::Value> params;
        std::string expected;  // part of the error text
    };
    // The first two errors come from the server. The last two have one value too few and one too
    // many for their placeholders, and must be reported, not run with whatever is at hand.
    const std::vector<Case> cases = {
        {"SELEC 1", {}, "Error 1064: "},
        {"SELECT * FROM no_such_table", {}, "Error 1146: "},
        {"SELECT ?", {}, "parameters"},
        {"SELECT 1", {std::int64_t{1}}, "parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_NE(pool().query(c.sql, c.params).reason().find(c.expected), std::string::npos);
        EXPECT_NE(pool().execute(c.sql, c.params).reason().find(c.expected), std::string::npos);
        const auto after = pool().query("SELECT 1");
        EXPECT_EQ(after.reason(), "");
    }
}

TEST_F(PoolTest, ProbeAnswersWhetherTheDatabaseIsThere) {
    const auto present = pool().probe();
    EXPECT_TRUE(present.ok()) << present.reason();

    db::Config wrongPassword = database.config;
    // Built from the real password so that it is sure to differ from it, with a prefix that can be
    // searched for: neither probe() nor query() may let the password into an error text.
    wrongPassword.password = "Wr0ng-Secret-" + database.config.password;
    db::Pool denied(wrongPassword);
    const auto refused = denied.probe();
    ASSERT_FALSE(refused.ok());
    const std::string& error = refused.reason();
    EXPECT_NE(error.find("1045"), std::string::npos) << error;
    EXPECT_EQ(error.find("Wr0ng-Secret"), std::string::npos) << error;
    EXPECT_EQ(denied.query("SELECT 1").reason().find("Wr0ng-Secret"), std::string::npos);

    // A port that was free a moment ago: nobody listens there.
    const int probeSocket = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, which asks the system for a free port; getsockname then
    // reads back which one it chose, and closing the socket leaves nobody listening there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probeSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probeSocket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probeSocket);
    db::Config nobody = database.config;
    nobody.host = "127.0.0.1";
    nobody.port = ntohs(address.sin_port);
    db::Pool unreachable(nobody);
    const auto down = unreachable.probe();
    ASSERT_FALSE(down.ok());
    // Numbers from 2000 belong to the client library, which reports them itself as no server
    // answered. Only the start is compared, so the exact reason for the failed connection may
    // vary.
    EXPECT_EQ(down.reason().rfind("Error 20", 0), 0u) << down.reason();
    EXPECT_NE(unreachable.execute("SELECT 1").reason(), "");
}

TEST_F(PoolTest, KilledConnectionIsReplacedOnTheNextCall) {
    db::Config single = database.config;
    single.maxConnections = 1;
    db::Pool one(single);

    // The next call after the kill runs a statement the connection has prepared before, and then
    // one it has not: the loss shows once at execution, once at preparation.
    for (const char* next : {"SELECT CONNECTION_ID()", "SELECT CONNECTION_ID() + 0"}) {
        SCOPED_TRACE(next);
        const std::uint64_t before = connectionId(one);
        kill(before);
        // The caller sees no error although the connection is gone: a read can be repeated without
        // harm. The different connection id below proves that the pool really opened a new one.
        const auto result = one.query(next);
        ASSERT_EQ(result.reason(), "");
        ASSERT_EQ(result->rows.size(), 1u);
        EXPECT_NE(result->rows[0][0], std::to_string(before));
    }

    // A write in flight when the connection died is not repeated: whatever was reported is what
    // happened, and the pool is usable again right after.
    ASSERT_EQ(records::insert(one, sample).reason(), "");
    kill(connectionId(one));
    const bool written = records::insert(one, sample).ok();
    // One row was stored before the kill. The second insert may succeed or fail, but the table
    // must agree with the answer: two rows after a success, one after an error.
    EXPECT_EQ(records::count<Group>(one).valueOr(0), written ? 2u : 1u);
    EXPECT_EQ(records::insert(one, sample).reason(), "");
}

// A transaction's statements take effect together or not at all, on one connection.
TEST_F(PoolTest, ATransactionStoresAllOrNothing) {
    // 99 is a count no check here expects, so a failed count cannot pass for a right one.
    const auto groups = [&] { return records::count<Group>(pool()).valueOr(99); };
    const auto insertGroup = [](db::Session& session, int id) {
        const std::vector<db::Value> params{std::uint64_t(id)};
        return session.execute("INSERT INTO `group` (id, groupnumber) VALUES (?, 'Т')", params);
    };

    // Every statement runs on the same session: the transaction sees its own rows.
    EXPECT_EQ(pool().transaction([&](db::Session& session) -> outcome::Done {
                  for (int id : {1, 2}) {
                      const auto written = insertGroup(session, id);
                      if (!written) return outcome::fail(written.reason());
                  }
                  const auto seen = session.query("SELECT COUNT(*) FROM `group`");
                  if (!seen || seen->rows.at(0).at(0) != "2") return outcome::fail("rows not seen inside");
                  return {};
              }).reason(),
              "");
    EXPECT_EQ(groups(), 2u);

    // A failed statement undoes the earlier ones, and the later ones are not sent.
    int sentAfterFailure = 0;
    // The work ignores the failed insert and returns success, so the rollback has to come from the
    // transaction noticing the failure itself. Row 3 was written before the duplicate and must be
    // gone, and the insert of row 4 must be refused.
    const auto duplicate = pool().transaction([&](db::Session& session) -> outcome::Done {
        (void)insertGroup(session, 3);
        (void)insertGroup(session, 1);  // the id is taken
        if (insertGroup(session, 4).ok()) ++sentAfterFailure;
        return {};
    });
    EXPECT_NE(duplicate.reason().find("Duplicate"), std::string::npos) << duplicate.reason();
    EXPECT_EQ(sentAfterFailure, 0);
    EXPECT_EQ(groups(), 2u);

    // A failure of the work's own undoes what it wrote, and is the answer.
    const auto refused = pool().transaction([&](db::Session& session) -> outcome::Done {
        (void)insertGroup(session, 5);
        return outcome::fail("the week does not fit");
    });
    EXPECT_EQ(refused.reason(), "the week does not fit");
    EXPECT_EQ(groups(), 2u);

    // The connection goes back to the pool outside any transaction: a plain write after it stays.
    EXPECT_EQ(records::insert(pool(), sample).reason(), "");
    EXPECT_EQ(groups(), 3u);
}

// A connection lost inside a transaction took nothing with it, so the work runs again whole.
TEST_F(PoolTest, ATransactionCutOffBeforeCommitRunsAgainWhole) {
    db::Config single = database.config;
    single.maxConnections = 1;
    db::Pool one(single);
    int runs = 0;
    const auto done = one.transaction([&](db::Session& session) -> outcome::Done {
        ++runs;
        // The run number serves as the row's id, so the stored rows tell which run was committed.
        const std::vector<db::Value> id{std::uint64_t(runs)};
        if (!session.execute("INSERT INTO `group` (id, groupnumber) VALUES (?, 'Т')", id)) return outcome::fail("insert");
        // Cuts the connection on the first run only; doing it on each run would never let the work
        // finish.
        if (runs == 1) {
            const auto own = session.query("SELECT CONNECTION_ID()");
            kill(records::detail::parseUnsigned(own->rows.at(0).at(0).value_or("0")));
        }
        // Makes the loss show at a statement, while nothing can have been committed yet. Without
        // it the break would surface at the commit, where it is unclear whether the rows were
        // stored.
        const auto after = session.query("SELECT COUNT(*) FROM `group`");
        if (!after) return outcome::fail(after.reason());
        return {};
    });
    EXPECT_EQ(done.reason(), "");
    EXPECT_EQ(runs, 2);
    const auto ids = one.query("SELECT GROUP_CONCAT(id) FROM `group`");
    ASSERT_TRUE(ids.ok()) << ids.reason();
    EXPECT_EQ(ids->rows.at(0).at(0).value_or(""), "2") << "only the second run's row";
}

TEST_F(PoolTest, KilledQueryIsAnErrorNotAnEmptyResult) {
    db::Config single = database.config;
    single.maxConnections = 1;
    db::Pool one(single);
    const auto result =
        interrupted(one, "QUERY", [&] { return one.query("SELECT SLEEP(20) AS slept"); });
    // 1317 is the server's number for an interrupted query. KILL QUERY leaves the connection open,
    // so the plain SELECT afterwards must work.
    EXPECT_NE(result.reason().find("1317"), std::string::npos) << result.reason();
    EXPECT_TRUE(result.valueOr({}).rows.empty());
    EXPECT_EQ(one.query("SELECT 1").reason(), "");
}

TEST_F(PoolTest, WriteCutOffWithItsConnectionIsReportedNotRepeated) {
    db::Config single = database.config;
    single.maxConnections = 1;
    db::Pool one(single);
    const auto started = std::chrono::steady_clock::now();
    const auto result = interrupted(one, "CONNECTION", [&] {
        return one.execute(
            "INSERT INTO `group` (groupnumber) SELECT 'slow' FROM (SELECT SLEEP(20)) AS s");
    });
    EXPECT_NE(result.reason(), "");
    // Less than the 20 seconds of one SLEEP, so the call cannot have slept to the end or started
    // the statement over; the empty table below confirms that nothing was written.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_EQ(records::count<Group>(one).valueOr(0), 0u);
    EXPECT_EQ(records::insert(one, sample).reason(), "");
}

TEST_F(PoolTest, ConcurrentCallersShareAtMostTheConfiguredConnections) {
    db::Config three = database.config;
    three.maxConnections = 3;
    db::Pool shared(three);
    constexpr int threads = 8;
    constexpr int rounds = 25;

    std::mutex mutex;
    std::set<std::uint64_t> insertIds;
    std::set<std::string> connections;
    std::vector<std::string> errors;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                Group group = sample;
                // Thread and round make the text unique, such as "3-17", so reading by it must
                // give back exactly the row this round stored.
                group.Groupnumber = std::to_string(t) + "-" + std::to_string(i);
                const auto stored = records::insert(shared, group);
                const auto connection = shared.query("SELECT CONNECTION_ID()");
                const auto back = records::first<Group>(shared, "groupnumber", group.Groupnumber);
                // Taken only after the three database calls: it guards the shared sets and the
                // error list, and holding it earlier would make the threads use the pool one after
                // another.
                std::lock_guard lock(mutex);
                for (const auto* error : {&stored.reason(), &connection.reason(), &back.reason()})
                    if (!error->empty()) errors.push_back(*error);
                const std::uint64_t insertId = stored.valueOr({}).insertId;
                insertIds.insert(insertId);
                const db::Table table = connection.valueOr({});
                if (!table.rows.empty() && table.rows[0][0]) connections.insert(*table.rows[0][0]);
                // Shows that the insert id belongs to this thread's own insert and was not picked
                // up from another caller's.
                if (back.valueOr({}).record.ID != insertId) errors.push_back("read another row back");
            }
        });
    }
    for (auto& worker : workers) worker.join();

    EXPECT_EQ(errors, std::vector<std::string>{});
    // 8 threads times 25 rounds make 200 different ids; a failed insert adds the id 0 and a shared
    // id shrinks the set.
    EXPECT_EQ(insertIds.size(), std::size_t{threads * rounds});
    EXPECT_EQ(records::count<Group>(shared).valueOr(0), std::uint64_t{threads * rounds});
    EXPECT_LE(connections.size(), 3u);
}

// Two transactions that take the same two rows in opposite orders deadlock; the server rolls back
// one of them, which runs once more and then finds the rows free: both succeed.
TEST_F(PoolTest, ATransactionThatLosesADeadlockRunsAgainWhole) {
    for (int id : {1, 2}) {
        Group group = withId(sample, id);
        ASSERT_EQ(records::insert(pool(), group).reason(), "");
    }
    std::latch bothHoldOne(2);
    std::atomic<int> runs{0};
    const auto crossing = [&](std::uint64_t first, std::uint64_t second) {
        // Lives outside the work, so it keeps its value when the transaction runs the work again;
        // a variable inside would make the second run arrive at the latch once more.
        bool waited = false;
        return pool().transaction([&](db::Session& session) -> outcome::Done {
            ++runs;
            for (const std::uint64_t id : {first, second}) {
                const std::vector<db::Value> params{id};
                const auto locked = session.execute("UPDATE `group` SET year = year + 1 WHERE id = ?", params);
                if (!locked) {
                    if (!waited) {  // the other must not wait for ever
                        waited = true;
                        bothHoldOne.count_down();
                    }
                    return outcome::fail(locked.reason());
                }
                // Each side stops here holding its first row until the other holds one as well, so
                // their second updates are sure to cross. The latch counts only two arrivals, so a
                // repeated run must pass it by.
                if (!waited) {
                    waited = true;  // a second run takes its rows straight away
                    bothHoldOne.arrive_and_wait();
                }
            }
            return {};
        });
    };
    outcome::Done one, two;
    std::thread other([&] { two = crossing(2, 1); });
    one = crossing(1, 2);
    other.join();
    EXPECT_EQ(one.reason(), "");
    EXPECT_EQ(two.reason(), "");
    // Two first runs and one repeat by the side the server rolled back.
    EXPECT_EQ(runs.load(), 3) << "one of them ran twice";
    const auto years = pool().query("SELECT GROUP_CONCAT(year ORDER BY id) FROM `group`");
    ASSERT_TRUE(years.ok()) << years.reason();
    // Both rows start at 2024 and are raised once by each transaction, giving 2026. The loser's
    // undone first update must not be counted, or one row would show 2027.
    EXPECT_EQ(years->rows.at(0).at(0).value_or(""), "2026,2026") << "each row raised once by each";
}

// A deadlock is run again once, not twice; a lock wait that timed out is not run again. The errors
// are raised as the server raises them (SIGNAL), on the runs each case names. A failure carries
// the error's number, so that a caller tells a lost lock conflict from an outage.
TEST_F(PoolTest, ADeadlockRunsAgainOnceAndOtherFailuresNot) {
    struct Case {
        const char* what;
        unsigned error;
        // Numbers of the runs on which the error is raised, counted from 1; a run not listed goes
        // through to the commit.
        std::set<int> failingRuns;
        int runs;
        bool stored;
        // Compared only for cases that end in a failure, so the stored case leaves it at its
        // default.
        bool conflict = false;
    };
    const std::vector<Case> cases = {
        {"a deadlock on the first run", 1213, {1}, 2, true},
        {"a deadlock on both runs", 1213, {1, 2}, 2, false, true},
        {"a lock wait time-out", 1205, {1}, 1, false, true},
        {"an error raised by a statement", 1644, {1}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share a table and use the run numbers 1 and 2 as ids, so rows left by the
        // previous case would cause duplicates.
        ASSERT_EQ(pool().execute("TRUNCATE TABLE `group`").reason(), "");
        int runs = 0;
        const auto done = pool().transaction([&](db::Session& session) -> outcome::Done {
            ++runs;
            const std::vector<db::Value> id{std::uint64_t(runs)};
            if (!session.execute("INSERT INTO `group` (id, groupnumber) VALUES (?, 'Т')", id)) return outcome::fail("insert");
            if (c.failingRuns.contains(runs)) {
                // The SQLSTATE is the same in all cases and only the error number changes, so the
                // decision to run again must rest on the number: 1644 with this state is not
                // repeated. Raising an error this way does not undo the insert before it, so that
                // is left to the transaction's rollback.
                const auto raised = session.execute("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = " + std::to_string(c.error) +
                                                    ", MESSAGE_TEXT = 'raised by the test'");
                if (!raised) return outcome::fail(raised.reason());
            }
            return {};
        });
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(done.ok(), c.stored) << done.reason();
        if (!c.stored) {
            EXPECT_NE(done.reason().find(std::to_string(c.error)), std::string::npos) << done.reason();
            EXPECT_EQ(done.errorNumber(), c.error);
            // Both 1213 and 1205 count as lost lock conflicts, although only the first leads to
            // another run; 1644 does not count as one.
            EXPECT_EQ(db::lockConflict(done.errorNumber()), c.conflict);
        }
        // GROUP_CONCAT gives NULL when there are no rows; COALESCE turns that into an empty text,
        // which is what a case that stored nothing expects. In the first case the answer is "2",
        // as run 1 was undone.
        const auto ids = pool().query("SELECT COALESCE(GROUP_CONCAT(id), '') FROM `group`");
        ASSERT_TRUE(ids.ok()) << ids.reason();
        EXPECT_EQ(ids->rows.at(0).at(0).value_or("?"), c.stored ? std::to_string(c.runs) : "") << "only the last run's row";
    }
}

}  // namespace
