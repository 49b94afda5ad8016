/*
 * Drives an http::Server over loopback sockets and checks its answers to raw request bytes:
 * framing, size limits, keep-alive, file bodies, aborts and handler errors. The ServerTest fixture
 * registers the routes, listens on a free port and calls run on a second thread, while each test
 * talks to it through Client, which keeps unread answer bytes between calls. Two tests also pass
 * the same input to http::serveBytes and require the same output apart from dates. The remaining
 * tests build their own servers to check listening, the separation of long work from other routes,
 * and stopping.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "http/exchange.hpp"
#include "http/listen_port.hpp"
#include "http/request_framing.hpp"
#include "http/server.hpp"

namespace {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Reply = bhttp::response<bhttp::string_body>;

constexpr std::size_t MiB = 1024 * 1024;

// A bare client over one connection. Every wait is bounded so a server that hangs fails the
// test instead of stalling it.
class Client {
public:
    // A failed connect is only recorded, so a test can probe for an address family and skip. The
    // host must be a numeric address: make_address throws on anything else, and ec covers the
    // connect alone.
    explicit Client(unsigned short port, std::string_view host = "127.0.0.1") {
        error_code ec;
        socket_.connect(tcp::endpoint(asio::ip::make_address(host), port), ec);
        connected_ = !ec;
    }

    bool connected() const { return connected_; }
    std::string localAddress() const {
        const auto ep = socket_.local_endpoint();
        return ep.address().is_v6() ? "[" + ep.address().to_string() + "]:" + std::to_string(ep.port())
                                    : ep.address().to_string() + ":" + std::to_string(ep.port());
    }

    // Bytes go out exactly as given, which lets tests send malformed requests. asio::write repeats
    // partial writes until the whole text is handed over or an error occurs.
    void send(std::string_view raw) {
        error_code ec;
        asio::write(socket_, asio::buffer(raw.data(), raw.size()), ec);
        EXPECT_FALSE(ec) << ec.message();
    }

    // The next response; `head` when it answers a HEAD request (no body follows).
    Reply receive(bool head = false) {
        bhttp::response_parser<bhttp::string_body> parser;
        // Beast's default limit for a response body is 8 MiB, less than the 24 MiB that /big
        // returns.
        parser.body_limit(boost::none);
        // A HEAD answer carries a Content-Length with no body behind it. Without skip the parser
        // would wait for those bytes or swallow the next answer as this one's body.
        parser.skip(head);
        // buffer_ outlives the call because one read may bring in the start of the next pipelined
        // answer. The parser consumes only its own message and the rest waits for the next
        // receive. An interim 100 Continue counts as a message of its own.
        const error_code ec = await([&](auto done) { bhttp::async_read(socket_, buffer_, parser, done); });
        EXPECT_FALSE(ec) << ec.message();
        return parser.release();
    }

    // Sends `raw`, ends the sending side and answers everything the server writes until it closes.
    std::string sendAndReadAll(std::string_view raw) {
        send(raw);
        error_code ec;
        // Ending only the sending side tells the server that no more requests will come while
        // answers can still arrive. The error is ignored because the server may already have
        // closed the connection.
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        // Bytes an earlier receive read past its own message belong to this output and come first.
        std::string out(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        buffer_.clear();
        for (;;) {
            char chunk[4096];
            std::size_t got = 0;
            ec = await([&](auto done) {
                // The wrapper notes the byte count, which await itself discards, before passing
                // the result on. Capturing got and chunk by reference is sound because await
                // returns only after the handler has run.
                socket_.async_read_some(asio::buffer(chunk), [&, done](error_code e, std::size_t n) mutable {
                    got = n;
                    done(e, n);
                });
            });
            out.append(chunk, got);
            // End of stream, a reset and the cancellation after a timeout all end the loop. Only
            // the timeout has been recorded as a test failure, inside await.
            if (ec) return out;
        }
    }

    // True when the server closed the connection without sending anything more.
    bool closedByServer() {
        // Bytes left over from an earlier read mean the server did send more, so the answer is no
        // without touching the socket.
        if (buffer_.size() != 0) return false;
        char byte;
        const error_code ec = await([&](auto done) { socket_.async_read_some(asio::buffer(&byte, 1), done); });
        // A reset counts as closing, since a TCP stack may send one when a socket is closed with
        // input still unread. A byte that arrives leaves ec clear and gives false, and so does a
        // timeout, which ends as a cancelled read.
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

private:
    // Runs one asynchronous operation to its end on the calling thread. `start` receives the
    // completion handler and must launch exactly one operation with it. That handler refers to
    // locals of this call, so it must have run before the function returns.
    template <class Start>
    error_code await(Start start) {
        error_code result;
        bool finished = false;
        start([&](error_code ec, std::size_t) {
            result = ec;
            finished = true;
        });
        // An io_context that ran out of work stays stopped, and without restart the next run_for
        // would return at once. run_for also returns as soon as the handler has run, so ten
        // seconds is a ceiling and not a delay.
        io_.restart();
        io_.run_for(std::chrono::seconds(10));
        if (!finished) {
            ADD_FAILURE() << "no answer from the server within 10 s";
            error_code ignored;
            // Closing cancels the pending operation, and the second run then delivers its handler
            // while result and finished still exist. Leaving it queued would let a later await
            // call into a dead stack frame.
            socket_.close(ignored);
            io_.restart();
            io_.run();
        }
        return result;
    }

    // Declared before socket_, which is built from it and must be destroyed first.
    asio::io_context io_;
    tcp::socket socket_{io_};
    boost::beast::flat_buffer buffer_;
    bool connected_ = false;
};

// `extra` must consist of whole header lines, each ending in CRLF, because the blank line that
// ends the head is appended directly after it.
std::string get(std::string_view target, std::string_view extra = "") {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: t\r\n" + std::string(extra) + "\r\n";
}

// Content-Length is taken from the actual body, so requests that need a false length are spelled
// out by hand in the tests.
std::string withBody(std::string_view method, std::string_view target, std::string_view body) {
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: t\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Letters in steps of seven through the alphabet: a, h, o, v, c and so on, repeating every 26
// bytes because 7 and 26 share no factor. Lost, repeated or shifted data therefore shows up in a
// comparison unless the offset is a multiple of 26.
std::string fileContent(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7) % 26);
    return out;
}

class ServerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time from overwriting or
        // deleting each other's file.
        filePath_ = std::filesystem::temp_directory_path() /
                    ("http_server_test_" + std::to_string(::getpid()) + ".txt");
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a request can ask for it.
        std::ofstream(filePath_, std::ios::binary) << fileContent(300 * 1024);

        // Each field sits on a line of its own. Tests search for "path=...\n" with the newline
        // included, so a longer path cannot match by its prefix.
        router_.handle("/echo/", [](http::Response& res, const http::Request& req) {
            res.headers.set("Content-Type", "text/plain");
            res.body = "method=" + req.method + "\npath=" + req.path + "\nrawPath=" + req.rawPath +
                       "\nquery=" + req.query + "\nremote=" + req.remoteAddress +
                       "\nbody=" + std::to_string(req.body.size()) + "\n";
        });
        router_.handle("/html", [](http::Response& res, const http::Request&) {
            res.body = "<html><body>hi</body></html>";
        });
        router_.handle("/empty", [](http::Response&, const http::Request&) {});
        // The body is set on purpose: closedByServer fails if even one byte of it reaches the
        // client.
        router_.handle("/abort", [](http::Response& res, const http::Request&) {
            res.body = "never sent";
            res.abort = true;
        });
        // Fills in a body before throwing, so that the 500 answer can be seen to replace it.
        router_.handle("/throw", [](http::Response& res, const http::Request&) {
            res.body = "half-written";
            throw std::runtime_error("handler failed");
        });
        router_.handle("/close", [](http::Response& res, const http::Request&) {
            res.headers.set("Connection", "close");
        });
        // Reports how many body bytes reached the handler. Registered both with the default limit
        // and with 3 MiB, so the route's limit is the only difference between /small and /upload/.
        const auto size = [](http::Response& res, const http::Request& req) {
            res.body = std::to_string(req.body.size());
        };
        router_.handle("/small", size);
        router_.handle("/upload/", size, 3 * MiB);
        // Bodies up to 16 MiB for a holder of the key; without it the head alone is answered.
        router_.handle(
            "/guarded",
            [](http::Response& res, const http::Request& req) {
                if (req.headers.get("X-Key") != "open") res.status = 401;
                res.body = std::to_string(req.body.size());
            },
            16 * MiB, [](const http::Request& req) { return req.headers.get("X-Key") != "open"; });
        router_.handle("/file", [this](http::Response& res, const http::Request&) {
            // Path, offset and length. The slice covers bytes 1000 to 205799 of a 307200-byte
            // file, so a wrong offset or length would change what arrives at either end.
            res.file = http::FileBody{filePath_.string(), 1000, 200 * 1024};
        });
        router_.handle("/big", [](http::Response& res, const http::Request&) {
            res.headers.set("Content-Type", "text/plain");
            res.body = fileContent(24 * MiB);
        });
        router_.handle("/missing-file", [this](http::Response& res, const http::Request&) {
            res.file = http::FileBody{filePath_.string() + ".gone", 0, 10};
        });

        http::ServerOptions options;
        options.workerThreads = 4;
        server_ = std::make_unique<http::Server>(router_, options);
        // Port "0" lets the system pick a free one. Listening before the thread starts means
        // port() is known and clients can connect as soon as SetUp returns, even if run has not
        // yet begun.
        const auto listening = server_->listen("0");
        ASSERT_TRUE(listening) << listening.reason();
        ASSERT_NE(server_->port(), 0);
        thread_ = std::thread([this] { ran_ = server_->run(); });
    }

    void TearDown() override {
        // The thread does not exist if an assertion in SetUp returned early. Otherwise stop makes
        // run return, and the join must come before reading ran_, which the other thread writes,
        // and before destroying the server that run is using.
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
            EXPECT_TRUE(ran_) << ran_.reason();
        }
        server_.reset();
        std::filesystem::remove(filePath_);
    }

    unsigned short port() const { return server_->port(); }

    // Also passed to serveBytes by two tests, so handlers can run on the test's thread as well as
    // on the server's.
    http::Router router_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
    // Starts as a failure so that TearDown reports an error unless run has really returned and
    // stored its result.
    outcome::Done ran_ = outcome::fail("run has not returned");
    std::filesystem::path filePath_;
};

TEST_F(ServerTest, ServesSeveralRequestsOnOneConnection) {
    Client client(port());
    ASSERT_TRUE(client.connected());
    client.send(get("/html"));
    EXPECT_EQ(client.receive().result_int(), 200);
    client.send(get("/echo/second"));
    const Reply second = client.receive();
    EXPECT_EQ(second.result_int(), 200);
    EXPECT_NE(second.body().find("path=/echo/second\n"), std::string::npos);

    // Sent back to back, they are still answered in order.
    client.send(get("/echo/one") + withBody("POST", "/echo/two", "abc") + get("/empty"));
    EXPECT_NE(client.receive().body().find("path=/echo/one\n"), std::string::npos);
    // Reaching from the path through to "remote=" also checks that a target without a query yields
    // an empty query field.
    EXPECT_NE(client.receive().body().find("path=/echo/two\nrawPath=/echo/two\nquery=\nremote="),
              std::string::npos);
    EXPECT_EQ(client.receive().body(), "");
}

TEST_F(ServerTest, SniffsTheTypeOfUntypedBodiesAndAlwaysSendsLengthAndDate) {
    Client client(port());
    client.send(get("/html"));
    const Reply html = client.receive();
    EXPECT_EQ(html[bhttp::field::content_type], "text/html; charset=utf-8");
    // The 28 is the markup's length: 6 + 6 for the opening tags, 2 for "hi", 7 + 7 for the closing
    // tags.
    EXPECT_EQ(html[bhttp::field::content_length], "28");
    EXPECT_EQ(html.body(), "<html><body>hi</body></html>");
    EXPECT_EQ(html[bhttp::field::date].size(), 29u);  // "Sun, 06 Nov 1994 08:49:37 GMT"

    client.send(get("/empty"));
    const Reply empty = client.receive();
    // With no bytes to inspect, no type is claimed. The zero length is still sent, since on a kept
    // connection the client needs it to know that the answer is over.
    EXPECT_EQ(empty.count(bhttp::field::content_type), 0u);
    EXPECT_EQ(empty[bhttp::field::content_length], "0");

    client.send(get("/echo/typed"));
    EXPECT_EQ(client.receive()[bhttp::field::content_type], "text/plain");
}

TEST_F(ServerTest, HeadSendsTheLengthButNoBody) {
    Client client(port());
    client.send("HEAD /html HTTP/1.1\r\nHost: t\r\n\r\n");
    const Reply head = client.receive(true);
    EXPECT_EQ(head.result_int(), 200);
    EXPECT_EQ(head[bhttp::field::content_length], "28");
    EXPECT_EQ(head[bhttp::field::content_type], "text/html; charset=utf-8");
    // Had any body bytes followed, this next answer would not parse.
    client.send(get("/echo/after"));
    EXPECT_NE(client.receive().body().find("path=/echo/after\n"), std::string::npos);
}

TEST_F(ServerTest, RefusesOversizedRequestsBeforeAnyHandlerRuns) {
    struct Case {
        std::string name;
        std::string request;
        int status;
    };
    // Chunk sizes are hexadecimal: 100000 is 1048576 bytes. Two such chunks pass the 1 MiB limit
    // of /small, although no header announces the total.
    const std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";  // 1 MiB per chunk
    // The Content-Length cases send no body at all, so an answer can arrive only if the server
    // decides from the head. The oversized header gets 431 instead of 413 because the head has a
    // limit of its own.
    const Case cases[] = {
        {"2 MiB announced by Content-Length",
         "POST /small HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(2 * MiB) + "\r\n\r\n", 413},
        {"2 MiB chunked",
         "POST /small HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + chunk + "0\r\n\r\n", 413},
        {"4 MiB on a route allowing 3", "PUT /upload/x HTTP/1.1\r\nContent-Length: " + std::to_string(4 * MiB) + "\r\n\r\n",
         413},
        {"20 KiB header", get("/echo/", "X-Pad: " + std::string(20 * 1024, 'p') + "\r\n"), 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(port());
        client.send(c.request);
        const Reply reply = client.receive();
        EXPECT_EQ(reply.result_int(), c.status);
        // The refusal's body repeats the status line's code and text, for example "431 Request
        // Header Fields Too Large".
        EXPECT_EQ(reply.body(), std::to_string(c.status) + " " + std::string(http::statusText(c.status)));
        EXPECT_EQ(reply[bhttp::field::connection], "close");
        // The connection cannot be kept: body bytes that were never read would be taken for the
        // next request.
        EXPECT_TRUE(client.closedByServer());
    }
}

TEST_F(ServerTest, RouteLimitsAdmitLargerBodies) {
    const std::string twoMiB(2 * MiB, 'u');
    // Hexadecimal 200000 is 2097152 bytes. The reply must name that same number, which shows that
    // chunk framing is not counted as body.
    const std::string chunked = "POST /upload/csv HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                std::string("200000\r\n") + twoMiB + "\r\n0\r\n\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {withBody("POST", "/upload/csv", twoMiB), "2097152"},
        {chunked, "2097152"},
        {withBody("POST", "/small", std::string(MiB, 's')), "1048576"},  // the default limit itself is fine
    };
    for (const auto& [request, body] : cases) {
        Client client(port());
        client.send(request);
        const Reply reply = client.receive();
        EXPECT_EQ(reply.result_int(), 200);
        EXPECT_EQ(reply.body(), body);
    }
}

TEST_F(ServerTest, AnswersExpectContinueOnlyForAcceptableBodies) {
    Client client(port());
    client.send("POST /upload/x HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    // The interim answer has to arrive before any body byte is sent. A server that waited for the
    // body first would run into the client's timeout here.
    EXPECT_EQ(client.receive().result_int(), 100);
    client.send("hello");
    const Reply reply = client.receive();
    EXPECT_EQ(reply.result_int(), 200);
    EXPECT_EQ(reply.body(), "5");

    Client refused(port());
    refused.send("POST /small HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: " +
                 std::to_string(2 * MiB) + "\r\n\r\n");
    // The first message back is already the 413, so no 100 Continue was sent to invite a body that
    // would be refused.
    EXPECT_EQ(refused.receive().result_int(), 413);
}

// A route's head check answers a request from its head: a client that declares 15 MiB and sends
// none of it, or waits for "100 Continue", gets the refusal at once, and the connection closes;
// one the check lets through is read and answered as usual.
TEST_F(ServerTest, AHeadCheckAnswersBeforeTheBody) {
    const std::string head = "POST /guarded HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(15 * MiB) + "\r\n";
    for (const std::string extra : {"", "Expect: 100-continue\r\n"}) {
        SCOPED_TRACE(extra);
        Client refused(port());
        refused.send(head + extra + "\r\n");
        const Reply reply = refused.receive();
        EXPECT_EQ(reply.result_int(), 401);
        // Zero means the handler ran without the declared 15 MiB, of which the client sent
        // nothing.
        EXPECT_EQ(reply.body(), "0");
        EXPECT_EQ(reply[bhttp::field::connection], "close");
    }
    Client open(port());
    open.send("POST /guarded HTTP/1.1\r\nHost: t\r\nX-Key: open\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(open.receive().result_int(), 100);
    open.send("hello");
    const Reply reply = open.receive();
    EXPECT_EQ(reply.result_int(), 200);
    EXPECT_EQ(reply.body(), "5");
}

// serveBytes is what the fuzz target drives: it must answer byte for byte as a connection does.
TEST_F(ServerTest, ServeBytesAnswersAsTheConnectionDoes) {
    // Removes the text of Date lines, as the two runs may fall in different seconds. Each line's
    // CRLF stays: "A\r\nDate: x\r\nB" becomes "A\r\n\r\nB". The result is fit only for comparison
    // with text treated the same way.
    const auto withoutDates = [](std::string text) {
        for (auto at = text.find("\r\nDate: "); at != std::string::npos; at = text.find("\r\nDate: ", at + 2))
            text.erase(at + 2, text.find("\r\n", at + 2) - (at + 2));
        return text;
    };
    struct Case {
        const char* what;
        std::string input;
        bool answered = true;  // false: the connection closes without a word
    };
    // Many inputs end with a further request for /html. Where the connection must close first, an
    // extra answer in either output would reveal that serving went on; where it stays open, that
    // answer must be there.
    const std::vector<Case> cases{
        {"pipelined, HEAD and a sniffed body", get("/echo/a%20b?q") + "HEAD /html HTTP/1.1\r\n\r\n" + get("/html")},
        {"a file slice", get("/file")},
        {"HTTP/1.0 without keep-alive closes", "GET /echo/ HTTP/1.0\r\n\r\n" + get("/html")},
        {"a handler asking to close", get("/close") + get("/html")},
        {"exception, then abort", get("/throw") + get("/abort") + get("/html")},
        {"a file that is gone", get("/missing-file") + get("/html"), false},
        {"chunked body after 100 Continue",
         "POST /upload/x HTTP/1.1\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"declared body too large", "POST /small HTTP/1.1\r\nContent-Length: " + std::to_string(2 * MiB) + "\r\n\r\n"},
        {"malformed escape", get("/echo/%zz")},
        {"malformed request line", "GET\r\n\r\n"},
        {"head too large", get("/echo/", "X: " + std::string(20 * 1024, 'a') + "\r\n")},
        {"request cut short", "POST /small HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", false},
        {"unknown and unclean paths", get("/nothing") + get("//echo/../html")},
        {"a body refused from its head, then a request never read",
         "POST /guarded HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" + get("/html")},
        {"a head check never answers 100 Continue",
         "POST /guarded HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\nabc"},
        {"a body the head check lets through",
         "POST /guarded HTTP/1.1\r\nX-Key: open\r\nContent-Length: 3\r\n\r\nabc" + get("/html")},
    };
    // The fixture leaves both limits at their defaults, so these match the running server.
    // Changing them in SetUp requires the same change here.
    const http::ConnectionLimits limits{http::ServerOptions{}.headLimit, http::ServerOptions{}.bodyLimit};
    for (const auto& c : cases) {
        Client client(port());
        const std::string overSocket = client.sendAndReadAll(c.input);
        // The client's own address is passed in so that the remote= line of /echo/ comes out the
        // same both ways. The socket is still open on this side, so its address can still be read.
        const std::string overBuffer = http::serveBytes(router_, c.input, limits, client.localAddress());
        // Two empty outputs would compare equal, so whether there was any answer is checked
        // separately.
        EXPECT_EQ(overSocket.starts_with("HTTP/1.1 "), c.answered) << c.what;
        EXPECT_EQ(withoutDates(overBuffer), withoutDates(overSocket)) << c.what;
    }
}

// The statuses of the answers in `output`, in order; -1 for bytes that are not a whole answer.
std::vector<int> answerStatuses(std::string_view output) {
    std::vector<int> statuses;
    while (!output.empty()) {
        bhttp::response_parser<bhttp::string_body> parser;
        parser.body_limit(boost::none);
        // Without eager, put stops after the header and is_done would be false for an answer that
        // has a body.
        parser.eager(true);
        error_code ec;
        const std::size_t used = parser.put(asio::buffer(output.data(), output.size()), ec);
        if (ec || !parser.is_done()) {
            statuses.push_back(-1);
            break;
        }
        statuses.push_back(static_cast<int>(parser.get().result_int()));
        output.remove_prefix(used);
    }
    return statuses;
}

// Framing at its limits, over a socket and through serveBytes alike: a chunk-size line (size,
// extensions and CRLF) may take chunkLineLimit bytes, trailer fields what the head left of the
// head limit; a byte more is refused, as is any Transfer-Encoding but "chunked".
TEST_F(ServerTest, FramesBodiesOnlyOneWay) {
    const std::string head = "POST /small HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n";
    // A chunk-size line for one byte of data, `length` bytes long with its CRLF.
    const auto line = [](std::string_view size, std::size_t length) {
        return std::string(size) + ";e=" + std::string(length - size.size() - 5, 'x') + "\r\n";
    };
    // The head's size includes its closing blank line. The blank line that ends the trailer is not
    // charged: the case at the limit adds it on top of the full budget and still expects 200.
    const std::size_t trailerBudget = http::ServerOptions{}.headLimit - head.size();
    // "X-Pad: " and CRLF take 9 bytes, so a length of 20 leaves 11 for the filler. The length must
    // be at least 9.
    const auto trailer = [](std::size_t length) { return "X-Pad: " + std::string(length - 9, 'p') + "\r\n"; };
    // Follows each body. When the framing is accepted, a second 200 proves that the server found
    // the exact end of the body; when it is refused, the missing second answer proves that the
    // remaining bytes were not read as a request.
    const std::string next = get("/html");
    struct Case {
        std::string name;
        std::string input;
        std::vector<int> statuses;
        std::string firstBody;
    };
    // Each limit is tried at its last accepted byte and one beyond. The leading-zeros case has a
    // value of just 1, so it can be refused only for its length. The HTTP/1.0 case asks for
    // keep-alive, so that closing is due to the refused framing and not to the version's default.
    const Case cases[] = {
        {"first chunk line at the limit", head + line("1", http::chunkLineLimit) + "a\r\n0\r\n\r\n" + next, {200, 200}, "1"},
        {"first chunk line over it", head + line("1", http::chunkLineLimit + 1) + "a\r\n0\r\n\r\n" + next, {400},
         "400 Bad Request"},
        {"later chunk line at the limit", head + "1\r\na\r\n" + line("1", http::chunkLineLimit) + "b\r\n0\r\n\r\n" + next,
         {200, 200}, "2"},
        {"later chunk line over it", head + "1\r\na\r\n" + line("1", http::chunkLineLimit + 1) + "b\r\n0\r\n\r\n" + next,
         {400}, "400 Bad Request"},
        {"size in leading zeros over it", head + std::string(http::chunkLineLimit, '0') + "1\r\na\r\n0\r\n\r\n" + next,
         {400}, "400 Bad Request"},
        {"last chunk line at the limit", head + line("0", http::chunkLineLimit) + "\r\n" + next, {200, 200}, "0"},
        {"last chunk line over it", head + line("0", http::chunkLineLimit + 1) + "\r\n" + next, {400},
         "400 Bad Request"},
        {"trailer filling the head limit", head + "0\r\n" + trailer(trailerBudget) + "\r\n" + next, {200, 200}, "0"},
        {"trailer a byte over", head + "0\r\n" + trailer(trailerBudget + 1) + "\r\n" + next, {431},
         "431 Request Header Fields Too Large"},
        {"long last chunk line, then a trailer over", head + "1\r\na\r\n" + line("0", http::chunkLineLimit) +
                                                          trailer(trailerBudget + 1) + "\r\n" + next,
         {431}, "431 Request Header Fields Too Large"},
        {"xchunked", "POST /small HTTP/1.1\r\nTransfer-Encoding: xchunked\r\n\r\n" + next, {400}, "400 Bad Request"},
        {"gzip, chunked", "POST /small HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + next, {501},
         "501 Not Implemented"},
        {"chunked on HTTP/1.0", "POST /small HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "0\r\n\r\n" + next,
         {400}, "400 Bad Request"},
        {"identity and a Content-Length",
         "POST /small HTTP/1.1\r\nTransfer-Encoding: identity\r\nContent-Length: 0\r\n\r\n" + next, {400},
         "400 Bad Request"},
    };
    const auto withoutDates = [](std::string text) {
        for (auto at = text.find("\r\nDate: "); at != std::string::npos; at = text.find("\r\nDate: ", at + 2))
            text.erase(at + 2, text.find("\r\n", at + 2) - (at + 2));
        return text;
    };
    const http::ConnectionLimits limits{http::ServerOptions{}.headLimit, http::ServerOptions{}.bodyLimit};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(port());
        const std::string overSocket = client.sendAndReadAll(c.input);
        EXPECT_EQ(answerStatuses(overSocket), c.statuses) << overSocket.substr(0, 300);
        // For accepted requests this text is the number of body bytes /small received, so chunk
        // extensions and trailers must not have been counted.
        EXPECT_TRUE(overSocket.find("\r\n\r\n" + c.firstBody) != std::string::npos) << overSocket.substr(0, 300);
        const std::string overBuffer = http::serveBytes(router_, c.input, limits, client.localAddress());
        EXPECT_EQ(withoutDates(overBuffer), withoutDates(overSocket));
    }
}

TEST_F(ServerTest, AbortClosesWithoutAResponse) {
    Client client(port());
    client.send(get("/abort"));
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ServerTest, GivesHandlersTheDecodedPathAndTheClientAddress) {
    Client client(port());
    // Only the path is decoded: %C3%A9 becomes two raw bytes and %20 a space, while rawPath and
    // the query keep their escapes, so %41 does not turn into A. The method keeps its odd casing.
    client.send(withBody("pOsT", "/echo/caf%C3%A9%20menu?x=%41&y", "body"));
    const Reply reply = client.receive();
    EXPECT_EQ(reply.body(), "method=pOsT\npath=/echo/caf\xC3\xA9 menu\nrawPath=/echo/caf%C3%A9%20menu\nquery=x=%41&y\n"
                            "remote=" + client.localAddress() + "\nbody=4\n");

    Client v6(port(), "::1");
    // The IPv4 checks above have already run by now; only the rest of the test is skipped.
    if (!v6.connected()) GTEST_SKIP() << "no IPv6 loopback here";
    v6.send(get("/echo/"));
    EXPECT_NE(v6.receive().body().find("remote=" + v6.localAddress() + "\n"), std::string::npos);
    EXPECT_EQ(v6.localAddress().front(), '[');
}

TEST_F(ServerTest, AnswersBadRequestsAndClosesThem) {
    // In turn: an escape with non-hex digits, an escape with one digit missing, a request line
    // that does not parse, and two Content-Length values that disagree and so leave the body's end
    // uncertain.
    const std::string cases[] = {
        get("/echo/%zz"),
        get("/echo/%4"),
        "NOT A REQUEST\r\n\r\n",
        "POST /small HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request);
        Client client(port());
        client.send(request);
        const Reply reply = client.receive();
        EXPECT_EQ(reply.result_int(), 400);
        EXPECT_EQ(reply.body(), "400 Bad Request");
        EXPECT_TRUE(client.closedByServer());
    }
}

TEST_F(ServerTest, TurnsHandlerExceptionsIntoInternalServerError) {
    Client client(port());
    client.send(get("/throw"));
    const Reply reply = client.receive();
    EXPECT_EQ(reply.result_int(), 500);
    EXPECT_EQ(reply.body(), "Internal Server Error\n");
    // Sent on the same connection: a throwing handler has consumed its request in full, so the
    // stream is still in step and need not be closed.
    client.send(get("/echo/still-alive"));
    EXPECT_EQ(client.receive().result_int(), 200);
}

TEST_F(ServerTest, KeepsOrClosesConnectionsByTheHttpRules) {
    struct Case {
        std::string name;
        std::string request;
        bool open;
    };
    const Case cases[] = {
        {"HTTP/1.1 default", get("/empty"), true},
        {"HTTP/1.1 close asked", get("/empty", "Connection: close\r\n"), false},
        {"HTTP/1.0 default", "GET /empty HTTP/1.0\r\n\r\n", false},
        {"HTTP/1.0 keep-alive asked", "GET /empty HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
        {"handler asks to close", get("/close"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(port());
        client.send(c.request);
        const Reply reply = client.receive();
        EXPECT_EQ(reply.result_int(), 200);
        if (c.open) {
            // A second request answered on the same socket is the proof that it stayed open; the
            // absence of a close header alone would not show that.
            client.send(get("/echo/next"));
            EXPECT_EQ(client.receive().result_int(), 200);
        } else {
            EXPECT_EQ(reply[bhttp::field::connection], "close");
            EXPECT_TRUE(client.closedByServer());
        }
    }
}

TEST_F(ServerTest, StreamsFileBodies) {
    Client client(port());
    client.send(get("/file"));
    const Reply reply = client.receive();
    EXPECT_EQ(reply.result_int(), 200);
    EXPECT_EQ(reply[bhttp::field::content_type], "text/plain; charset=utf-8");
    EXPECT_EQ(reply.body(), fileContent(300 * 1024).substr(1000, 200 * 1024));

    client.send("HEAD /file HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.receive(true)[bhttp::field::content_length], std::to_string(200 * 1024));
    // An answer that parses here shows that the preceding HEAD sent no file bytes.
    client.send(get("/echo/after-head"));
    EXPECT_EQ(client.receive().result_int(), 200);

    client.send(get("/missing-file"));
    // The file fails to open after the handler has returned, and the client sees a plain close
    // instead of an error status.
    EXPECT_TRUE(client.closedByServer());
}

// An answer far larger than the socket's buffers is written partly at once and the rest as the
// client reads; what arrives must be the whole body, in order, followed by the next answer.
TEST_F(ServerTest, LargeBodiesArriveWholeWhenTheClientReadsLate) {
    Client client(port());
    client.send(get("/big") + get("/big") + get("/echo/last"));
    // Gives the server time to fill the socket buffers while nothing is being read, so that the
    // rest has to go out in later writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string expected = fileContent(24 * MiB);
    for (int i = 0; i < 2; ++i) {
        const Reply reply = client.receive();
        EXPECT_EQ(reply.result_int(), 200);
        // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both 24 MiB strings on
        // a mismatch.
        EXPECT_TRUE(reply.body() == expected) << "answer " << i << " differs; " << reply.body().size() << " bytes";
    }
    EXPECT_NE(client.receive().body().find("path=/echo/last"), std::string::npos);
}

TEST(ServerListen, ExplainsBadPorts) {
    http::Router router;
    http::Server server(router);
    const auto named = server.listen("abc");
    EXPECT_FALSE(named);
    EXPECT_EQ(named.reason(), "listen tcp :abc: unknown port");
    const auto tooLarge = server.listen("65536");
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.reason(), "listen tcp :65536: invalid port");
    EXPECT_FALSE(server.listen(""));

    EXPECT_FALSE(server.run()) << "run without listen must fail, not serve nothing forever";

    http::Server first(router);
    const auto listening = first.listen("0");
    ASSERT_TRUE(listening) << listening.reason();
    const std::string busy = std::to_string(first.port());
    const auto taken = server.listen(busy);
    EXPECT_FALSE(taken);
    // rfind with position 0 can match only at the start, making this a prefix test. What follows
    // "bind: " is left unchecked and appended to the failure message.
    EXPECT_EQ(taken.reason().rfind("listen tcp :" + busy + ": bind: ", 0), 0u) << taken.reason();
}

TEST(ServerListen, ResolvesServiceNames) {
    // Covers both ends of the port range and a service name. "8080x" must fail as a whole instead
    // of being read as 8080.
    const std::pair<std::string_view, std::optional<unsigned short>> cases[] = {
        {"0", 0}, {"8080", 8080}, {"65535", 65535}, {"http", 80}, {"-1", std::nullopt}, {"8080x", std::nullopt},
    };
    for (const auto& [text, port] : cases) {
        const auto resolved = http::resolveListenPort(text);
        // Turning the result into an optional lets one comparison cover both a refusal and a wrong
        // number.
        EXPECT_EQ(resolved ? std::optional(*resolved) : std::nullopt, port) << text;
    }
}

// Long work has threads of its own: with every one of them taken the other routes still answer,
// and with every worker thread taken long work still runs.
TEST(ServerLanes, LongWorkAndTheOtherRoutesNeverWaitForEachOther) {
    std::promise<void> releaseLong, releaseWorker;
    std::atomic<int> holding{0};
    // Builds a handler that counts itself in and then blocks until the future is released. A
    // shared_future is used because it can be copied along with the handler, which a plain future
    // cannot.
    const auto holdUntil = [&holding](std::shared_future<void> released) {
        return [&holding, released](http::Response& res, const http::Request&) {
            ++holding;
            released.wait();
            res.body = "held";
        };
    };
    const auto quick = [](http::Response& res, const http::Request&) { res.body = "quick"; };
    http::Router router;
    router.handleLongWork("/long/hold", holdUntil(releaseLong.get_future().share()));
    router.handleLongWork("/long/quick", quick);
    router.handle("/hold", holdUntil(releaseWorker.get_future().share()));
    router.handle("/quick", quick);
    http::ServerOptions options;
    // With a single thread of each kind, one blocked handler takes up the whole group.
    options.workerThreads = 1;
    options.longWorkThreads = 1;
    http::Server server(router, options);
    ASSERT_TRUE(server.listen("0"));
    // After this point only EXPECT checks are used. An ASSERT would return early and destroy a
    // joinable thread, which terminates the process.
    std::thread running([&] { EXPECT_TRUE(server.run()); });
    // Polls for at most 2000 × 5 ms, about 10 s. The counter is never lowered, so the second phase
    // waits for 2 even though the first handler has finished.
    const auto untilHolding = [&holding](int count) {
        for (int i = 0; i < 2000 && holding < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(holding, count);
    };

    Client longHeld(server.port());
    longHeld.send(get("/long/hold"));
    // The blocking handler must be running before the quick request goes out; otherwise the quick
    // one could be answered while the thread was still free, and the test would prove nothing.
    untilHolding(1);
    Client read(server.port());
    read.send(get("/quick"));
    EXPECT_EQ(read.receive().body(), "quick");
    releaseLong.set_value();
    EXPECT_EQ(longHeld.receive().body(), "held");

    Client workerHeld(server.port());
    workerHeld.send(get("/hold"));
    untilHolding(2);
    Client longWork(server.port());
    longWork.send(get("/long/quick"));
    EXPECT_EQ(longWork.receive().body(), "quick");
    releaseWorker.set_value();
    EXPECT_EQ(workerHeld.receive().body(), "held");

    // Both blocked handlers have been released and answered by now, so no handler is left waiting
    // on a promise when the server is asked to end.
    server.stop();
    running.join();
}

TEST(ServerStop, EndsRunFromAnotherThread) {
    http::Router router;
    http::Server server(router);
    const auto listening = server.listen("0");
    ASSERT_TRUE(listening) << listening.reason();
    // Everything here happens on one thread: if stop affected only a run already under way, the
    // call below would block with nobody left to end it.
    server.stop();  // before run: run must still return
    const auto served = server.run();
    EXPECT_TRUE(served) << served.reason();
}

}  // namespace
