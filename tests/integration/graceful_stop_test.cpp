// SIGTERM to the real server while writes are under way. A write's statement is held in the
// database by a table lock the test takes, so the handler is certainly running when the signal
// comes. Within the grace time the write finishes, is stored and answered; what had not been read
// is never run; new clients are refused; the process exits 0. Past the grace time the process
// still exits 0 and a transaction it was in the middle of leaves nothing behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const std::string Token = "Authorization: Bearer " + WriteToken + "\r\n";

std::string request(const std::string& method, const std::string& target, const std::string& body) {
    return method + " " + target + " HTTP/1.1\r\nHost: t\r\n" + Token + "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string teacher(const std::string& name) { return R"({"Name":")" + name + R"(","IDClassroom":3})"; }

class GracefulStopOfTheServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The held statements must outlast the 10 s grace, not the pool's time-out on the database.
        server_.start(std::string("graceful_stop_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                      {{"TIMETABLE_DB_TIMEOUT", "60"}});
        ASSERT_TRUE(server_.process);
        // The first session holds the table lock, and a session under LOCK TABLES sees no other table.
        watcher_ = server_.database->anotherSession();
        ASSERT_TRUE(watcher_->ready());
    }

    // Until the server's statement that starts with `sql` waits in the database for the lock.
    bool statementWaits(const std::string& sql) {
        for (int i = 0; i < 500; ++i) {
            if (watcher_->scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '" +
                                         sql + "%' AND ID <> CONNECTION_ID()") != "0")
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool newClientsRefused() {
        for (int i = 0; i < 200; ++i) {
            if (!RawConnection(server_.port).connected()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void terminate() { ASSERT_EQ(::kill(server_.process->pid(), SIGTERM), 0); }

    ServerUnderTest server_;
    std::unique_ptr<TestDatabase> watcher_;
};

TEST_F(GracefulStopOfTheServer, WriteUnderWayIsFinishedAndNothingElseRuns) {
    server_.database->exec("LOCK TABLES teacher WRITE");
    RawConnection writer(server_.port);
    ASSERT_TRUE(writer.send(request("POST", "/api/teacher/", teacher("held"))));
    ASSERT_TRUE(statementWaits("INSERT INTO `teacher`"));

    RawConnection idle(server_.port);
    ASSERT_TRUE(idle.send("GET /api/semester/ HTTP/1.1\r\nHost: t\r\n\r\n"));
    ASSERT_EQ(idle.receive().status, 200);
    RawConnection arriving(server_.port);
    const std::string unread = request("POST", "/api/teacher/", teacher("arriving"));
    ASSERT_TRUE(arriving.send(unread.substr(0, unread.size() - 5)));
    std::this_thread::sleep_for(100ms);

    const std::size_t mark = server_.outputMark();
    terminate();
    ASSERT_TRUE(server_.process->waitForOutput("Server is stopping...", 5s));
    EXPECT_TRUE(newClientsRefused());
    EXPECT_TRUE(idle.closedByServer(3s));
    EXPECT_TRUE(arriving.closedByServer(3s));
    EXPECT_FALSE(server_.process->waitForExit(200ms)) << "exited with a write under way";

    server_.database->exec("UNLOCK TABLES");
    const Reply answer = writer.receive(5s);
    ASSERT_FALSE(answer.closedWithoutReply);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{\"Result\":\"added new teacher\"}\n");
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_EQ(server_.process->waitForExit(10s), 0) << server_.process->errors();

    EXPECT_EQ(watcher_->scalar("SELECT GROUP_CONCAT(name ORDER BY id) FROM teacher"), "held");
    const std::string lines = server_.process->output().substr(mark);
    // New lines only, and no request told of after the signal: none was run.
    EXPECT_TRUE(std::regex_match(lines, std::regex(R"(\[ \d\d:\d\d \]  Server is stopping\.\.\.\n)"
                                                   R"(\[ \d\d:\d\d \]  Server stopped\n)")))
        << lines;
}

TEST_F(GracefulStopOfTheServer, TransactionCutOffByTheGraceTimeLeavesNothing) {
    server_.database->exec(
        "INSERT INTO savedweek (id, title, monday, seed, id_semester, published, version) "
        "VALUES (1, 'Неделя', '2026-12-14', 7, 1, 0, 1);"
        "INSERT INTO weeklesson (id_week, day, slot, id_group, id_subject, id_teacher, id_classroom) "
        "VALUES (1, 1, 0, 1, 1, 1, 1), (1, 2, 1, 1, 1, 1, 1)");
    // The copy inserts its week row, then waits to copy the lessons: the transaction is half done.
    server_.database->exec("LOCK TABLES weeklesson WRITE");
    RawConnection copier(server_.port);
    ASSERT_TRUE(copier.send(request("POST", "/api/weeks/1/copy", "")));
    ASSERT_TRUE(statementWaits("INSERT INTO `weeklesson`"));

    const auto from = std::chrono::steady_clock::now();
    terminate();
    EXPECT_EQ(server_.process->waitForExit(15s), 0) << server_.process->errors();
    const auto took = std::chrono::steady_clock::now() - from;
    EXPECT_GE(took, 10s);
    EXPECT_LT(took, 13s);
    EXPECT_TRUE(copier.receive(2s).closedWithoutReply);
    EXPECT_NE(server_.process->output().find("Server stopped; 1 connection(s) closed unfinished\n"),
              std::string::npos)
        << server_.process->output();

    server_.database->exec("UNLOCK TABLES");
    // The server's session, left waiting, runs its statement and then finds its client gone.
    for (int i = 0; i < 500 && watcher_->scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" +
                                                server_.database->name() + "' AND ID <> CONNECTION_ID()") != "1";
         ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(watcher_->scalar("SELECT COUNT(*) FROM savedweek"), "1");
    EXPECT_EQ(watcher_->scalar("SELECT COUNT(*) FROM weeklesson"), "2");
}

}  // namespace
