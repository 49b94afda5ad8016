#pragma once
// A database of the test's own on the test MariaDB that scripts/test starts (its address comes in
// TIMETABLE_TEST_DB_*), with the project's schema loaded. Dropped when the object goes.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TestDatabase {
public:
    // Fails the calling test (and answers false) when the environment names no test MariaDB.
    explicit TestDatabase(const std::string& name);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // A second session on this database (for a test that holds a lock in the first); it leaves
    // the database in place when it goes.
    std::unique_ptr<TestDatabase> anotherSession() const;

    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }

    // Runs one or more statements separated by ";"; fails the test on an error.
    void exec(const std::string& sql);
    // The rows of a query, each cell as text ("NULL" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql);
    std::string scalar(const std::string& sql);

    // TIMETABLE_DB_* for a server that should use this database.
    std::map<std::string, std::optional<std::string>> serverEnvironment() const;

private:
    struct Attach {};
    TestDatabase(Attach, const std::string& name);
    bool connect();

    void* connection_ = nullptr;
    bool owner_ = true;
    std::string name_;
    bool ready_ = false;
};

}  // namespace testing_support
