/*
 * Pins the exact bytes of a response head: the date format, the fields added to or replaced in
 * what a handler set, and the reading of Connection. Each case pairs a response with a context
 * from at(), whose fixed clock makes the Date line predictable. Whole strings are compared, so a
 * change in field order fails as well.
 */
#include <gtest/gtest.h>

#include "http/http_date.hpp"
#include "http/response_head.hpp"

namespace {

using namespace std::chrono;

// Seconds since the epoch for the moment that formatHttpDate must print as 08:49:37 on 6 November
// 1994.
const system_clock::time_point rfcExample = system_clock::from_time_t(784111777);

TEST(HttpDate, UsesImfFixdate) {
    EXPECT_EQ(http::formatHttpDate(rfcExample), "Sun, 06 Nov 1994 08:49:37 GMT");
    // A leap day in a century year: 2000 has one because it is divisible by 400.
    EXPECT_EQ(http::formatHttpDate(system_clock::from_time_t(951782400)), "Tue, 29 Feb 2000 00:00:00 GMT");
}

// The sample is held as a view, so its text must outlive the context; the cases pass string
// literals or nothing.
http::HeadContext at(bool keepAlive = true, bool http10 = false, std::string_view sample = {}) {
    http::HeadContext ctx;
    ctx.keepAlive = keepAlive;
    ctx.http10 = http10;
    ctx.sniffSample = sample;
    ctx.now = rfcExample;
    return ctx;
}

TEST(RenderResponseHead, AddsTheFieldsTheServerOwns) {
    struct Case {
        std::string name;
        http::Response res;
        http::HeadContext ctx;
        std::string head;
    };
    const std::string date = "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n";

    http::Response sniffed;
    // Counts 27 bytes, the Content-Length expected below, and its opening tag is what yields
    // text/html.
    sniffed.body = "<html><body>x</body></html>";

    http::Response empty;

    http::Response typed;
    typed.status = 404;
    typed.headers.add("Content-Type", "application/json");
    // The length and transfer coding set here must not reach the client: the head announces 2, the
    // size of "{}". The handler's own type and date do stay.
    typed.headers.add("Content-Length", "999");
    typed.headers.add("Transfer-Encoding", "chunked");
    typed.headers.add("Date", "Mon, 07 Nov 1994 00:00:00 GMT");
    typed.body = "{}";

    http::Response file;
    file.status = 206;
    file.body = "ignored when a file is given";
    // The announced length is the 70000 given here, not the size of body. The type comes from the
    // sample in the context.
    file.file = http::FileBody{"/nowhere", 100, 70000};

    http::Response notModified;
    notModified.status = 304;
    notModified.headers.add("ETag", "\"x\"");
    // A 304 carries no Content-Length, even with a body set.
    notModified.body = "must not be announced";

    http::Response noContent;
    noContent.status = 204;

    http::Response odd;
    odd.status = 599;
    // CR and LF each become a space, hence the two spaces in the expected line. The value
    // therefore stays inside X-Note and cannot start a Set-Cookie field of its own.
    odd.headers.add("X-Note", "line1\r\nSet-Cookie: evil=1");
    // A name containing a space, or an empty one, drops the whole field.
    odd.headers.add("Bad Name", "dropped");
    odd.headers.add("", "dropped");
    // The context closes the connection too, yet the head must hold a single Connection line,
    // placed last.
    odd.headers.add("Connection", "close");

    const Case cases[] = {
        {"sniffed html", sniffed, at(),
         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 27\r\n" + date + "\r\n"},
        {"empty body gets no type", empty, at(), "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + date + "\r\n"},
        {"handler framing replaced, type and date kept", typed, at(),
         "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nDate: Mon, 07 Nov 1994 00:00:00 GMT\r\n"
         "Content-Length: 2\r\n\r\n"},
        {"file length and type from its sample", file, at(true, false, "%PDF-1.4"),
         "HTTP/1.1 206 Partial Content\r\nContent-Type: application/pdf\r\nContent-Length: 70000\r\n" + date +
             "\r\n"},
        {"304 announces no body", notModified, at(),
         "HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n" + date + "\r\n"},
        {"204 announces no body", noContent, at(), "HTTP/1.1 204 No Content\r\n" + date + "\r\n"},
        {"closing", empty, at(false),
         "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + date + "Connection: close\r\n\r\n"},
        {"HTTP/1.0 kept alive", empty, at(true, true),
         "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + date + "Connection: keep-alive\r\n\r\n"},
        {"HTTP/1.0 closing", empty, at(false, true),
         "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + date + "Connection: close\r\n\r\n"},
        {"unknown status, unsafe fields", odd, at(false),
         "HTTP/1.1 599 status code 599\r\nX-Note: line1  Set-Cookie: evil=1\r\nContent-Length: 0\r\n" + date +
             "Connection: close\r\n\r\n"},
    };
    // Copies each case, so rendering works on its own response and leaves the table as it was.
    for (auto c : cases) EXPECT_EQ(http::renderResponseHead(c.res, c.ctx), c.head) << c.name;
}

// The value is read as a comma-separated list: in " Keep-Alive , CLOSE " the second token matches
// once blanks and case are ignored. Whole tokens count, so "closed" does not, and a later
// Connection field is searched too.
TEST(WantsClose, FindsTheCloseTokenInAnyConnectionField) {
    const std::pair<std::vector<std::pair<std::string, std::string>>, bool> cases[] = {
        {{}, false},
        {{{"Connection", "close"}}, true},
        {{{"connection", " Keep-Alive , CLOSE "}}, true},
        {{{"Connection", "keep-alive"}, {"Connection", "close"}}, true},
        {{{"Connection", "closed"}}, false},
        {{{"X-Connection", "close"}}, false},
    };
    for (const auto& [fields, expected] : cases) {
        http::Headers h;
        h.fields = fields;
        // The message guards against the empty list, where back() would be undefined.
        EXPECT_EQ(http::wantsClose(h), expected) << (fields.empty() ? "" : fields.back().second);
    }
}

}  // namespace
