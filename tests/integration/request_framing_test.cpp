// Where a request's body ends must never be open to two readings: a Transfer-Encoding the server
// cannot decode would otherwise leave the "body" to be read as the next request, and the parts of
// a chunked body that the parser holds whole (chunk-size lines, trailers) would otherwise grow
// with whatever a client sends there.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

constexpr std::size_t MiB = 1024 * 1024;

const std::string Auth = "Authorization: Bearer " + WriteToken + "\r\n";
const std::string Teacher1 = "{\"ID\":1,\"Name\":\"Анна\",\"IDClassroom\":3,\"Surname\":\"\",\"Patronymic\":\"\"}\n";

// A request hidden in a body: answered only if the server took the body for the next request.
const std::string Smuggled = "GET /api/teacher/2 HTTP/1.1\r\nHost: t\r\n\r\n";

class RequestFraming : public SharedServerTest<RequestFraming> {
public:
    static constexpr const char* database = "request_framing";

protected:
    void prepare() override {
        server->database->exec(
            "DELETE FROM teacher; ALTER TABLE teacher AUTO_INCREMENT = 1;"
            "INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3), (2,'Борис',4)");
    }

    void expectStillServing() const {
        EXPECT_FALSE(server->process->waitForExit(std::chrono::milliseconds(1))) << server->process->errors();
        const Reply reply = server->get("/api/teacher/1");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, Teacher1);
    }
};

// Each gets exactly one answer, the refusal, and the connection closes: nothing after the head is
// ever read as a request.
TEST_F(RequestFraming, TransferEncodingsOtherThanChunkedAreRefusedAndClosed) {
    const std::string xlsx = "POST /api/schedule/xlsx HTTP/1.1\r\nHost: t\r\n";
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"xchunked", xlsx + "Transfer-Encoding: xchunked\r\n\r\n" + Smuggled, 400},
        {"chunked, identity", xlsx + "Transfer-Encoding: chunked, identity\r\n\r\n" + Smuggled, 400},
        {"gzip", xlsx + "Transfer-Encoding: gzip\r\n\r\n" + Smuggled, 400},
        {"identity", xlsx + "Transfer-Encoding: identity\r\n\r\n" + Smuggled, 400},
        {"empty", xlsx + "Transfer-Encoding: \r\n\r\n" + Smuggled, 400},
        {"chunked twice", xlsx + "Transfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n" + Smuggled, 400},
        {"chunked in a second field", xlsx + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                          "0\r\n\r\n" + Smuggled,
         400},
        {"gzip and a Content-Length", xlsx + "Transfer-Encoding: gzip\r\nContent-Length: 0\r\n\r\n" + Smuggled, 400},
        {"chunked and a Content-Length before it",
         xlsx + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + Smuggled, 400},
        {"chunked and a Content-Length after it",
         xlsx + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + Smuggled, 400},
        {"chunked on HTTP/1.0", "POST /api/schedule/xlsx HTTP/1.0\r\nConnection: keep-alive\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + Smuggled,
         400},
        {"a coding before chunked", xlsx + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + Smuggled, 501},
        {"a coding before chunked in two fields",
         xlsx + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + Smuggled, 501},
        {"on a GET", "GET /api/teacher/1 HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: xchunked\r\n\r\n" + Smuggled, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second answer on the connection would be the smuggled GET's.
        expectRefusedAndClosed(server->port, c.request, c.status);
    }
    expectStillServing();
}

// What the server still accepts: "chunked" in any letter case, extensions and trailers of a
// sensible size, and the request after the body is the client's next one.
TEST_F(RequestFraming, ChunkedBodiesWithExtensionsAndTrailersAreRead) {
    const std::string request = "GET /api/teacher/1 HTTP/1.1\r\nHost: t\r\nTransfer-Encoding:  ChUnKeD \r\n\r\n"
                                "3;name=value;quoted=\"a b\"\r\nabc\r\n0;last\r\nX-Checksum: 1\r\n\r\n";
    RawConnection connection(server->port);
    ASSERT_TRUE(connection.connected());
    connection.send(request + "GET /api/teacher/1 HTTP/1.1\r\nHost: t\r\n\r\n");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Reply reply = connection.receive();
        ASSERT_FALSE(reply.closedWithoutReply);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, Teacher1);
    }
}

// A chunk-size line or a trailer that never ends is refused as soon as it passes its limit; a
// server that kept reading would still be silent after the 64 MiB sent here.
TEST_F(RequestFraming, EndlessChunkLinesAndTrailersAreRefusedEarly) {
    const std::string head = "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth + "Transfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        std::string start;
        std::string filler;  // repeated to make each MiB sent
        int status;
    } cases[] = {
        {"chunk extension", head + "1;a=", "x", 400},
        {"chunk extension after a chunk", head + "2\r\n{}\r\n1;a=\"", "x", 400},
        {"chunk size of leading zeros", head + "0", "0", 400},
        {"extension of the last chunk", head + "0;a=", "x", 400},
        {"trailer field", head + "0\r\nX-Pad: ", "p", 431},
        {"trailer of many fields", head + "0\r\n", "X-a: b\r\n", 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server->port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.start));
        std::string piece;
        while (piece.size() < MiB) piece += c.filler;

        // Sends on until an answer is there or the server stops taking bytes.
        Reply reply;
        reply.closedWithoutReply = true;
        std::size_t sent = 0;
        for (; sent < 64; ++sent) {
            reply = connection.receive(std::chrono::milliseconds(50));
            if (!reply.closedWithoutReply || !connection.send(piece)) break;
        }
        if (reply.closedWithoutReply) reply = connection.receive();
        ASSERT_FALSE(reply.closedWithoutReply) << "no answer after " << sent << " MiB";
        EXPECT_LT(sent, 16u);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.substr(0, 4), std::to_string(c.status) + " ");
        EXPECT_EQ(reply.header("Connection"), "close");
        EXPECT_TRUE(connection.closedByServer());
    }
    const auto rows = server->database->rows("SELECT COUNT(*) FROM teacher");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "2");
    expectStillServing();
}

}  // namespace
