// Requests a browser would never send: oversized, malformed, path tricks, absurd ids, deep or
// broken JSON. Each must get a clear answer of its own, leave the server serving, and write
// nothing.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <string>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// The body limit, tested from both sides: a body announced as MiB + 1 bytes must be refused with
// 413, while one of exactly MiB bytes must still reach the teacher handler and fail there as an
// undecodable body.
constexpr std::size_t MiB = 1024 * 1024;

// What teachers() gives for the two rows of prepare(). CONCAT_WS puts a bar between columns and
// the loop adds one after each row, so an empty surname shows as two bars: "1|Анна|3|" + "|".
// CONCAT_WS skips NULL, so a surname that became NULL would lose a bar and fail the comparison.
const std::string Seeded = "1|Анна|3||2|Борис|4||";
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string AddFailed = "{\"Error\":\"error add new teacher\"}\n";
// A whole header line with its line end, so it can be spliced into a request head. Write requests
// carry it so that a refusal is due to the malformed part and not to a missing token.
const std::string Auth = "Authorization: Bearer " + WriteToken + "\r\n";

// Content-Length comes from body.size(), a count of bytes, so bodies with NULs or broken UTF-8 are
// framed correctly and the server has only their content to object to.
std::string post(const std::string& target, const std::string& body, const std::string& extra = "") {
    return "POST " + target + " HTTP/1.1\r\nHost: t\r\n" + Auth + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The target goes out exactly as given, with no encoding or cleaning. `extra` has to end each of
// its lines with CRLF itself, because only the blank line that closes the head is added after it.
std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: t\r\n" + extra + "\r\n";
}

// A chunked body of at least `total` bytes, rounded up to whole chunks. The size line "40000" is
// hexadecimal for 262144 = 256 * 1024 and must change together with `piece`. For MiB + 1 the loop
// runs at 0, 262144, 524288, 786432 and 1048576, giving five chunks or 1.25 MiB.
std::string chunked(std::size_t total) {
    const std::string piece(256 * 1024, 'x');
    std::string out;
    for (std::size_t sent = 0; sent < total; sent += piece.size()) out += "40000\r\n" + piece + "\r\n";
    return out + "0\r\n\r\n";
}

// One server serves the whole suite, which is what lets a test show that a bad request did no
// lasting harm. The tests send their bytes through exchange() or expectRefusedAndClosed(), then
// compare teachers() with Seeded where a write was possible, and end with expectStillServing().
class HostileInput : public SharedServerTest<HostileInput> {
public:
    static constexpr const char* database = "hostile_input";

    static void SetUpTestSuite() {
        startServer();
        // Without a running process there is no working directory to write into, hence the guard.
        // The file is the one that the path test reads to show that static serving works.
        if (server && server->process) writeFile(server->process->workDir() / "static" / "a.txt", "static file\n");
    }

protected:
    void prepare() override {
        // Surname is left out of the insert and reads back as an empty string, which Seeded and
        // the JSON in expectStillServing() both depend on. Changing a row here means changing
        // those two as well.
        server->database->exec(
            "DELETE FROM teacher; ALTER TABLE teacher AUTO_INCREMENT = 1;"
            "INSERT INTO teacher (id, name, id_classroom) VALUES (1,'Анна',3), (2,'Борис',4)");
    }

    // The teachers as one text, so that a test can tell that nothing was written.
    std::string teachers() const {
        // The columns are joined into one by the database, so each row has a single value, and
        // ORDER BY makes the text comparable with a constant.
        const auto rows = server->database->rows(
            "SELECT CONCAT_WS('|', id, name, id_classroom, surname) FROM teacher ORDER BY id");
        std::string out;
        for (const auto& row : rows) out += row[0] + "|";
        return out;
    }

    // Sends `request` on a fresh connection and answers the reply.
    Reply exchange(const std::string& request) const {
        // A new connection for each request keeps leftovers of one broken request from being read
        // as the start of the next. The connection check is an EXPECT because the ASSERT macros of
        // GoogleTest can only be used in functions that return void.
        RawConnection connection(server->port);
        EXPECT_TRUE(connection.connected());
        connection.send(request);
        return connection.receive();
    }

    // Two proofs of life: the process must not exit within a millisecond, and an ordinary read
    // must come back through the database. The answer is teacher 1 as seeded, so call this only
    // while that row is unchanged.
    void expectStillServing() const {
        EXPECT_FALSE(server->process->waitForExit(std::chrono::milliseconds(1))) << server->process->errors();
        const Reply reply = server->get("/api/teacher/1");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "{\"ID\":1,\"Name\":\"Анна\",\"IDClassroom\":3,\"Surname\":\"\",\"Patronymic\":\"\"}\n");
    }
};

// Refused by the HTTP layer: the status and its text, then the connection closes.
TEST_F(HostileInput, MalformedAndOversizedRequestsAreRefusedBeforeAnyHandler) {
    // Requests are std::string because many are assembled and one holds a NUL. That one passes its
    // length, 40 bytes, explicitly; built from a plain pointer it would end at the NUL and test a
    // truncated request instead. The first case sends no body at all, so the 413 must come from
    // the announced length alone.
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"body over 1 MiB announced, none sent",
         "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth + "Content-Length: " + std::to_string(MiB + 1) + "\r\n\r\n",
         413},
        {"chunked body over 1 MiB",
         "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth + "Transfer-Encoding: chunked\r\n\r\n" + chunked(MiB + 1),
         413},
        {"absurd Content-Length", "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth +
                                      "Content-Length: 99999999999999999999999999\r\n\r\n",
         400},
        {"head over 16 KiB in a header", get("/api/teacher/1", "X-Pad: " + std::string(17 * 1024, 'p') + "\r\n"), 431},
        {"head over 16 KiB in the target", get("/api/teacher/" + std::string(17 * 1024, '1')), 431},
        {"many small headers over 16 KiB", get("/api/teacher/1", [] {
             std::string h;
             // A line takes 7 bytes plus the digits of its number, so 3000 of them make 80 + 810 +
             // 9000 + 22000 = 31890 bytes. No single header is large; only a limit on the whole
             // head can catch this.
             for (int i = 0; i < 3000; ++i) h += "X-" + std::to_string(i) + ": v\r\n";
             return h;
         }()),
         431},
        {"not a request line", "GARBAGE\r\n\r\n", 400},
        {"header without colon", get("/api/teacher/1", "Broken header\r\n"), 400},
        {"NUL in the request line", std::string("GET /api/teacher/\0 HTTP/1.1\r\nHost: t\r\n\r\n", 40), 400},
        {"control byte in a method", "G\x01T /api/teacher/1 HTTP/1.1\r\nHost: t\r\n\r\n", 400},
        {"bad Content-Length", "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth + "Content-Length: x\r\n\r\n", 400},
        {"two Content-Lengths", "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth +
                                    "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}x",
         400},
        {"broken chunk size", "POST /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth +
                                  "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
         400},
        {"bad percent escape", get("/api/teacher/%zz"), 400},
        {"unknown HTTP version", "GET /api/teacher/1 HTTP/7.5\r\nHost: t\r\n\r\n", 400},
        {"target without a slash", "GET api/teacher/1 HTTP/1.1\r\nHost: t\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedAndClosed(server->port, c.request, c.status);
    }
    // Several cases are POSTs with a valid token, so an unchanged table shows that none of them
    // got as far as a create.
    EXPECT_EQ(teachers(), Seeded);
    expectStillServing();
}

// Encoded dots, slashes and NULs must never reach a file outside static/; tokens.json sits right
// beside it in the working directory.
TEST_F(HostileInput, EncodedPathTricksStayInsideStatic) {
    // A positive control. If static serving were broken, the targets below would be refused for
    // the wrong reason and the test would prove nothing, so it stops here.
    ASSERT_EQ(server->get("/static/a.txt").body, "static file\n");  // the handler does serve files here
    // Escapes: %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL.
    // "/static/%2e%2e%2ftokens.json" decoded once is "/static/../tokens.json". The %25 form
    // decodes once to "%2e%2e%2f" and would become a path only if something decoded it a second
    // time. The last two targets ask for the file without going through /static/.
    const char* targets[] = {
        "/static/../tokens.json",
        "/static/%2e%2e/tokens.json",
        "/static/..%2ftokens.json",
        "/static/%2e%2e%2ftokens.json",
        "/static/%2E%2E%2Ftokens.json",
        "/static/a.txt/..%2f..%2ftokens.json",
        "/static/..%5ctokens.json",
        "/static/%252e%252e%252ftokens.json",
        "/static/.%2e/.%2e/tokens.json",
        "/static//..//..//tokens.json",
        "/static/%2f..%2ftokens.json",
        "/static/a.txt%00",
        "/static/a.txt%00.html",
        "/static/%00/../tokens.json",
        "/tokens.json",
        "/%2e%2e/tokens.json",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        // Sent raw, so the dots and escapes arrive as written in the table.
        const Reply reply = exchange(get(target));
        ASSERT_FALSE(reply.closedWithoutReply);
        EXPECT_NE(reply.status, 200);
        // The accepted outcomes are a redirect to a cleaned path, a bad request, or not found.
        // Anything else, such as a 500, fails even when no file content leaks.
        EXPECT_TRUE(reply.status == 301 || reply.status == 400 || reply.status == 404) << reply.status;
        // The status alone would not show a leak inside an error or redirect body, so the body is
        // searched for the write token too.
        EXPECT_EQ(reply.body.find(WriteToken), std::string::npos);
        // Following a redirect must not lead there either.
        if (reply.status == 301) {
            const Reply next = server->get(reply.header("Location"));
            EXPECT_EQ(next.body.find(WriteToken), std::string::npos) << reply.header("Location");
        }
    }
    expectStillServing();
}

// Browsers read "\" in a URL as "/", so a Location of "/\evil.example" is a link to another
// host. Every redirect the router makes must stay a path here, and its link body must match.
TEST_F(HostileInput, RedirectsNeverLeaveThisOrigin) {
    // Each target needs cleaning or a trailing slash, so each gives a redirect.
    // "/%2F%2Fevil.example/." decodes to "//evil.example/.", and a Location starting with two
    // slashes would name another host; it must collapse to "/evil.example". Backslashes, quotes,
    // angle brackets and line ends must stay percent-encoded, or they could change the host, the
    // markup or the header lines. A raw backslash in a query is expected to come back as %5C.
    const struct {
        const char* target;
        const char* location;
    } cases[] = {
        {"/%5Cevil.example/.", "/%5Cevil.example"},
        {"/%5C%5Cevil.example/.", "/%5C%5Cevil.example"},
        {"//%5Cevil.example", "/%5Cevil.example"},
        {"/.//%2F/evil.example", "/evil.example"},
        {"/%2F%2Fevil.example/.", "/evil.example"},
        {"/static/..%5C..%5Cevil.example/.", "/static/..%5C..%5Cevil.example"},
        {"/x/.%2F%22%3E%3Cscript%3E", "/x/%22%3E%3Cscript%3E"},
        {"/x/./caf%C3%A9", "/x/caf%C3%A9"},
        {"/x/./%09%0D%0A", "/x/%09%0D%0A"},
        {"/plan?next=%5C%5Cevil.example", "/plan/?next=%5C%5Cevil.example"},
        {"/plan?next=\\\\evil.example", "/plan/?next=%5C%5Cevil.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = exchange(get(c.target));
        ASSERT_FALSE(reply.closedWithoutReply);
        EXPECT_EQ(reply.status, 301);
        const std::string location = reply.header("Location");
        EXPECT_EQ(location, c.location);
        // The location goes into the link without HTML escaping, which works here because the
        // quotes and angle brackets in it are still percent-encoded.
        EXPECT_EQ(reply.body, "<a href=\"" + location + "\">Moved Permanently</a>.\n\n");
    }
    expectStillServing();
}

// Ids no client should send: each gets its resource's error or zero record, never a crash.
TEST_F(HostileInput, AbsurdIdsGetTheResourcesOwnAnswers) {
    // 18446744073709551615 is the largest unsigned 64-bit number, and the teacher route refuses it
    // just as it refuses the next one, which overflows. "-0" parses as 0 and gets the zero record,
    // while exponents, hexadecimal and trailing bytes are parse errors. The 4000 digits stay below
    // the head limit, so the handler answers and not the HTTP layer.
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/teacher/18446744073709551615", StrconvError},
        {"GET", "/api/teacher/18446744073709551616", StrconvError},
        {"GET", "/api/teacher/99999999999999999999999999999999999999", StrconvError},
        {"GET", "/api/teacher/" + std::string(4000, '9'), StrconvError},
        {"GET", "/api/teacher/-0", "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n"},
        {"GET", "/api/teacher/1e3", StrconvError},
        {"GET", "/api/teacher/0x1", StrconvError},
        {"GET", "/api/teacher/%00", StrconvError},
        {"GET", "/api/teacher/1%00", StrconvError},
        {"GET", "/api/teacher/%20", StrconvError},
        {"GET", "/api/teacher/%ff%fe", StrconvError},
        {"GET", "/api/teacher/-9223372036854775808", StrconvError},
    };
    expectJsonReplies(*server, cases);
    // Routes without an upper bound take the largest id and find nothing.
    for (const char* target : {"/api/specialty/18446744073709551615", "/api/classroom/18446744073709551615",
                               "/api/subject/18446744073709551615", "/api/classroom/name/%00%ff"}) {
        SCOPED_TRACE(target);
        const Reply reply = server->get(target);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        // With an error code, parse() reports bad JSON through `ec` instead of throwing, so the
        // failure can print the body.
        boost::system::error_code ec;
        boost::json::parse(reply.body, ec);
        EXPECT_FALSE(ec) << reply.body;
    }
    expectStillServing();
}

// Bodies that are deep, broken or not UTF-8: a failure text, and nothing stored.
TEST_F(HostileInput, HostileBodiesAreRefusedAndNothingIsWritten) {
    // Deep enough to exhaust a parser that recurses once per level, yet small enough to pass the
    // body limit: 400000 opening and 400000 closing brackets are 800000 bytes, below the 1048576
    // of MiB. A larger depth could turn these cases into 413 and leave the parser untested.
    const std::size_t depth = 400 * 1000;
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"deep arrays", std::string(depth, '[') + std::string(depth, ']')},
        {"deep objects under a known key",
         "{\"Name\":" + [&] {
             std::string s;
             // Each level costs five bytes to open and one to close, so 400000 / 8 = 50000 levels
             // take about 300000 bytes.
             for (std::size_t i = 0; i < depth / 8; ++i) s += "{\"a\":";
             return s + "1" + std::string(depth / 8, '}');
         }() + "}"},
        {"deep arrays under an unknown key", "{\"X\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"Name\":\"x\"}"},
        {"unclosed nesting", std::string(depth, '{')},
        {"NUL byte in a value", std::string("{\"Name\":\"a\0b\"}", 14)},
        {"a number too big", "{\"ID\":184467440737095516160}"},
        {"a fraction", "{\"ID\":1.5}"},
        {"a huge exponent", "{\"ID\":1e999999999}"},
        {"truncated", "{\"Name\":\"x"},
        {"1 MiB of garbage", std::string(MiB, '\x80')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = exchange(post("/api/teacher/", c.body));
        ASSERT_FALSE(reply.closedWithoutReply);
        // A body that cannot be used is reported in the JSON text, under status 200; only the HTTP
        // layer uses 4xx for such input.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, AddFailed);
    }
    // Checked between the two loops, so that a row written by a create is not blamed on an update.
    EXPECT_EQ(teachers(), Seeded);

    // The same bodies as updates of teacher 1 leave it as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written out because post() only builds POST requests; the framing is the same.
        const Reply reply = exchange("PATCH /api/teacher/ HTTP/1.1\r\nHost: t\r\n" + Auth +
                                     "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
        ASSERT_FALSE(reply.closedWithoutReply);
        EXPECT_EQ(reply.body, "{\"Error\":\"error update teacher\"}\n");
    }
    EXPECT_EQ(teachers(), Seeded);
    expectStillServing();
}

// A body that is not UTF-8 is refused as a whole rather than stored with its bad bytes replaced:
// a name the office typed in another encoding must come back as an error, not as "���".
TEST_F(HostileInput, InvalidUtf8IsRefusedAndNothingIsWritten) {
    // C0 AF is a two-byte form of "/" (2F), which UTF-8 forbids; ED A0 80 would encode the
    // surrogate U+D800; D0 opens a two-byte character, but the closing quote follows. C8 E2 E0 ED
    // is "Иван" in Windows-1251. The key case shows that keys are checked as well as values.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"stray bytes", "{\"Name\":\"a\xff\xfe\"}"},
        {"overlong encoding of '/'", "{\"Name\":\"\xc0\xaf\"}"},
        {"UTF-16 surrogate", "{\"Name\":\"\xed\xa0\x80\"}"},
        {"cut short at the end", "{\"Name\":\"\xd0\"}"},
        {"in a key", "{\"Na\xffme\":\"x\"}"},
        {"Windows-1251 text", "{\"Name\":\"\xc8\xe2\xe0\xed\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchange(post("/api/teacher/", c.body)).body, AddFailed);
    }
    EXPECT_EQ(teachers(), Seeded);
    expectStillServing();
}

}  // namespace
