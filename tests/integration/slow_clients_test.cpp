// Clients that hold connections without finishing a request (a head sent a byte a second,
// thousands of idle connections, more connections than the server may open) must not keep the
// server from answering everyone else.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// A client that finds no answer in this time has been made to wait for the slow ones.
constexpr auto Bounded = std::chrono::seconds(5);

const std::string Request = "GET /api/teacher/1 HTTP/1.1\r\nHost: t\r\n\r\n";
const std::string Teacher1 = "{\"ID\":1,\"Name\":\"Анна\",\"IDClassroom\":3,\"Surname\":\"\",\"Patronymic\":\"\"}\n";

void seed(ServerUnderTest& server) {
    server.database->exec("INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3)");
}

// One ordinary request on a new connection, waiting at most `Bounded` for its answer.
void expectServed(const ServerUnderTest& server, const std::string& what) {
    RawConnection client(server.port);
    ASSERT_TRUE(client.connected()) << what;
    ASSERT_TRUE(client.send(Request)) << what;
    const Reply reply = client.receive(Bounded);
    ASSERT_FALSE(reply.closedWithoutReply) << what << ": no answer in time";
    EXPECT_EQ(reply.body, Teacher1) << what;
}

// The server's soft and hard limit on open files, as the kernel shows them.
std::string openFilesLimit(int pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind("Max open files", 0) == 0) return line;
    return "";
}

// Seconds of CPU the process has used so far.
double cpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(SlowClients, HeadsSentAByteASecondDoNotDelayOtherClients) {
    ServerUnderTest server;
    server.start("slow_heads");
    ASSERT_TRUE(server.process);
    seed(server);

    // More slow clients than the server has worker threads.
    std::vector<RawConnection> slow;
    for (int i = 0; i < 64; ++i) {
        slow.emplace_back(server.port);
        ASSERT_TRUE(slow.back().connected());
        ASSERT_TRUE(slow.back().send(Request.substr(0, 1)));
    }
    std::size_t sent = 1;
    for (int second = 0; second < 3; ++second) {
        expectServed(server, "while the slow heads trickle in, second " + std::to_string(second));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (auto& c : slow) ASSERT_TRUE(c.send(Request.substr(sent, 1)));
        ++sent;
    }
    // The slow clients were kept waiting, not dropped: the rest of their heads gets them answers.
    for (auto& c : slow) ASSERT_TRUE(c.send(Request.substr(sent)));
    for (auto& c : slow) {
        const Reply reply = c.receive(Bounded);
        ASSERT_FALSE(reply.closedWithoutReply);
        EXPECT_EQ(reply.body, Teacher1);
    }
}

TEST(SlowClients, ThousandsOfIdleConnectionsStayOpenWhileOthersAreServed) {
    constexpr int Idle = 3000;
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max != RLIM_INFINITY && own.rlim_max < Idle + 200)
        GTEST_SKIP() << "the hard limit on open files (" << own.rlim_max << ") is too low for this test";

    // Started with the usual default soft limit, the server must raise it itself to take them all.
    rlimit lowered = own;
    lowered.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    ServerUnderTest server;
    server.start("idle_connections");
    own.rlim_cur = own.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);
    ASSERT_TRUE(server.process);
    seed(server);
    const std::string limits = openFilesLimit(server.process->pid());
    EXPECT_EQ(limits.find(" 1024 "), std::string::npos) << limits;

    std::vector<RawConnection> idle;
    idle.reserve(Idle);
    for (int i = 0; i < Idle; ++i) {
        idle.emplace_back(server.port);
        ASSERT_TRUE(idle.back().connected()) << "connection " << i;
    }
    // Accepted connections queue behind the idle ones: an answer means every idle one was taken.
    expectServed(server, "beside the idle connections");

    // Every one of them is still open and served when it finally asks.
    for (int i = 0; i < Idle; i += Idle / 30) {
        ASSERT_TRUE(idle[i].send(Request)) << "idle connection " << i;
        const Reply reply = idle[i].receive(Bounded);
        ASSERT_FALSE(reply.closedWithoutReply) << "idle connection " << i;
        EXPECT_EQ(reply.body, Teacher1);
    }
    EXPECT_FALSE(server.process->waitForExit(std::chrono::milliseconds(1)));
}

TEST(SlowClients, OutOfDescriptorsTheServerWaitsWithoutSpinningAndRecovers) {
    ServerUnderTest server;
    server.start("fd_exhaustion");
    ASSERT_TRUE(server.process);
    seed(server);
    expectServed(server, "before the limit");  // the pool holds its database connection now

    // Give the running server far fewer descriptors than clients are about to open.
    const rlimit tight{128, 128};
    ASSERT_EQ(::prlimit(server.process->pid(), RLIMIT_NOFILE, &tight, nullptr), 0);
    std::vector<RawConnection> idle;
    for (int i = 0; i < 300; ++i) idle.emplace_back(server.port);

    const double before = cpuSeconds(server.process->pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double used = cpuSeconds(server.process->pid()) - before;
    EXPECT_LT(used, 0.5) << "the accept loop spins while descriptors are short";
    EXPECT_FALSE(server.process->waitForExit(std::chrono::milliseconds(1))) << server.process->errors();

    // Once clients go, the waiting ones and new ones are served again.
    for (int i = 0; i < 250; ++i) idle[i].close();
    for (int i = 250; i < 300; ++i) {
        ASSERT_TRUE(idle[i].send(Request));
        const Reply reply = idle[i].receive(Bounded);
        ASSERT_FALSE(reply.closedWithoutReply) << "queued connection " << i;
        EXPECT_EQ(reply.body, Teacher1);
    }
    expectServed(server, "after the clients went");
}

}  // namespace
