#pragma once
// One server for a suite, as SharedServerTest, that reaches the test MariaDB through a relay
// counting its statements: a test compares `counter->statements()` before and after a request.

#include <cstdlib>
#include <string>

#include "server_fixture.hpp"
#include "statement_counter.hpp"

namespace testing_support {

template <class Suite>
class CountedServerTest : public SharedServerTest<Suite> {
public:
    static void SetUpTestSuite() {
        const char* host = std::getenv("TIMETABLE_TEST_DB_HOST");
        const char* port = std::getenv("TIMETABLE_TEST_DB_PORT");
        counter = new StatementCounter(host ? host : "127.0.0.1",
                                       static_cast<unsigned short>(port ? std::atoi(port) : 3306));
        SharedServerTest<Suite>::startServer({{"TIMETABLE_DB_PORT", std::to_string(counter->port())}});
    }
    static void TearDownTestSuite() {
        SharedServerTest<Suite>::TearDownTestSuite();
        delete counter;
        counter = nullptr;
    }

protected:
    static inline StatementCounter* counter = nullptr;
};

}  // namespace testing_support
