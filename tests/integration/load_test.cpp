// Many clients at once on mixed reads and writes: every answer well-formed, every accepted write
// in the table afterwards, and nothing else written.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <iterator>
#include <latch>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// RequestsPerClient matches the six entries of the mix in runClient, so each client sends every
// kind exactly once: 256 * 6 = 1536 requests, 256 of each kind. The count of creates expected at
// the end rests on this, so change the two together.
constexpr int Clients = 256;
constexpr int RequestsPerClient = 6;
constexpr int SeededTeachers = 10;

enum class Kind { list, read, create, createWithoutToken, update, building };

// Carries one answer from a client thread to the checks. Client threads only record; the
// assertions run on the test's own thread once all of them have joined.
struct Outcome {
    Kind kind;
    int client;
    int request;
    std::string note;  // what was sent that the check needs (a name, an id and a value)
    Reply reply;
    std::string failure;  // set when no answer came at all
};

// Content-Length is sent even for an empty body, so that on a connection that stays open the end
// of the request is known. HTTP/1.1 keeps connections open by default, hence only the closing case
// needs a header.
std::string wire(const Call& call, bool keepAlive) {
    std::string out = call.method + " " + call.target + " HTTP/1.1\r\nHost: t\r\n";
    if (!keepAlive) out += "Connection: close\r\n";
    for (const auto& [k, v] : call.headers) out += k + ": " + v + "\r\n";
    return out + "Content-Length: " + std::to_string(call.body.size()) + "\r\n\r\n" + call.body;
}

class Load : public SharedServerTest<Load> {
public:
    static constexpr const char* database = "load_mixed";

protected:
    // The rows take the explicit ids 1 to 10, which moves the auto-increment counter on to 11.
    // Rows created during the test therefore have an id above SeededTeachers, and the final
    // queries tell them apart by that. Each name follows from its id, such as T4 for 4, so that
    // reads can be checked without a lookup.
    void prepare() override {
        std::string values;
        for (int id = 1; id <= SeededTeachers; ++id)
            values += (id > 1 ? "," : "") + std::string("(") + std::to_string(id) + ",'T" + std::to_string(id) + "',1)";
        server->database->exec("DELETE FROM teacher; ALTER TABLE teacher AUTO_INCREMENT = 1;"
                               "INSERT INTO teacher (id, name, id_classroom) VALUES " + values + ";"
                               "DELETE FROM building; INSERT INTO building (id, address) VALUES (1,'Главный'),(2,'Второй')");
    }
};

// The request for one step of one client, and what the check needs to know of it.
Call requestFor(Kind kind, int client, int request, std::string& note) {
    // The result stays within 1 to 10, so reads and updates always hit a seeded row. Client 3 at
    // request 2 gives 1 + (18 + 2) % 10 = 1. Many clients share a teacher, which makes their
    // updates compete.
    const int teacher = 1 + (client * RequestsPerClient + request) % SeededTeachers;
    switch (kind) {
        case Kind::list: return {"GET", "/api/teacher/", "", {}};
        case Kind::read: note = std::to_string(teacher); return {"GET", "/api/teacher/" + note, "", {}};
        case Kind::building: return {"GET", "/api/building/", "", {}};
        case Kind::create:
        case Kind::createWithoutToken: {
            // The name is unique to the client and the request, such as load-5-2, so a lost or
            // doubled row can be recognised by name alone.
            note = "load-" + std::to_string(client) + "-" + std::to_string(request);
            Call call{"POST", "/api/teacher/", "{\"Name\":\"" + note + "\",\"IDClassroom\":7}", {}};
            if (kind == Kind::create) call.headers = WithToken;
            return call;
        }
        case Kind::update: {
            // Each client sends a room of its own, from 100 up, so it can't be mistaken for the
            // seeded room 1. For client 0 at request 3 the note is "4 100", and the part before
            // the space becomes the ID in the body.
            const int room = 100 + client;
            note = std::to_string(teacher) + " " + std::to_string(room);
            return {"PATCH", "/api/teacher/", "{\"ID\":" + note.substr(0, note.find(' ')) + ",\"IDClassroom\":" +
                                                  std::to_string(room) + "}", WithToken};
        }
    }
    return {};
}

std::vector<Outcome> runClient(unsigned short port, int client) {
    // Each client enters the mix at its own offset: client 0 begins with a list, client 1 with a
    // create. Different kinds thus run against each other from the first moment.
    static constexpr Kind mix[] = {Kind::list, Kind::create, Kind::read, Kind::update, Kind::createWithoutToken,
                                   Kind::building};
    // Odd clients keep one connection for all their requests; even ones open one per request.
    const bool keepAlive = client % 2 == 1;
    std::optional<RawConnection> shared;
    std::vector<Outcome> out;
    for (int request = 0; request < RequestsPerClient; ++request) {
        Outcome o{mix[(client + request) % std::size(mix)], client, request, "", {}, ""};
        const Call call = requestFor(o.kind, client, request, o.note);
        if (!keepAlive) {
            // An exception that leaves a std::thread ends the whole test program, so it is kept as
            // text and reported later.
            try {
                o.reply = send(port, call);
            } catch (const std::exception& e) {
                o.failure = e.what();
            }
        } else {
            // Opens the connection for the first request and again after a reply has closed the
            // previous one.
            if (!shared) shared.emplace(port);
            // The last request, number 5, goes out with Connection: close.
            if (!shared->connected() || !shared->send(wire(call, request + 1 < RequestsPerClient)))
                o.failure = "could not send on a kept connection";
            else
                o.reply = shared->receive(std::chrono::seconds(60));
            // A write refused from its head closes the connection, its body unread: go on on a new one.
            if (o.reply.header("Connection") == "close") shared.reset();
        }
        out.push_back(std::move(o));
    }
    return out;
}

// The final newline is required but need not be cut off, as the parser accepts trailing white
// space. The error code overload turns malformed text into false instead of an exception.
bool isJson(const std::string& body, bool array) {
    if (body.empty() || body.back() != '\n') return false;
    boost::system::error_code ec;
    const auto value = boost::json::parse(body, ec);
    return !ec && (array ? value.is_array() : value.is_object());
}

TEST_F(Load, ConcurrentMixedClientsGetWellFormedAnswersAndExactlyTheAcceptedWrites) {
    // Sized before any thread starts: each thread assigns only its own element, so no lock is
    // needed.
    std::vector<std::vector<Outcome>> results(Clients);
    {
        // Holds every client until the last thread exists, so that all 256 start sending together.
        // The joins come before the end of the block because the threads use the latch.
        std::latch ready(Clients);
        std::vector<std::thread> threads;
        for (int client = 0; client < Clients; ++client) {
            threads.emplace_back([&, client] {
                ready.arrive_and_wait();
                results[client] = runClient(server->port, client);
            });
        }
        for (auto& t : threads) t.join();
    }

    std::set<std::string> created;
    std::map<int, std::set<int>> roomsWritten;  // teacher id -> every room an update sent
    int failures = 0;
    for (const auto& perClient : results) {
        for (const Outcome& o : perClient) {
            const std::string what = "client " + std::to_string(o.client) + " request " + std::to_string(o.request);
            if (!o.failure.empty() || o.reply.closedWithoutReply) {
                ADD_FAILURE() << what << ": no answer " << o.failure;
                // The eleventh missing answer ends the test, and the table checks are skipped with
                // it.
                if (++failures > 10) return;
                continue;
            }
            const Reply& r = o.reply;
            // The name of a refused create is never added to the created set, so if such a row
            // were stored after all, the comparison with the table would fail.
            if (o.kind == Kind::createWithoutToken) {
                expectUnauthorized(r, what);
                EXPECT_EQ(r.header("Connection"), "close") << what;
                continue;
            }
            EXPECT_EQ(r.status, 200) << what;
            EXPECT_EQ(r.header("Content-Type"), "application/json") << what;
            switch (o.kind) {
                case Kind::list:
                case Kind::building: EXPECT_TRUE(isJson(r.body, true)) << what << ": " << r.body; break;
                case Kind::read:
                    EXPECT_TRUE(isJson(r.body, false)) << what << ": " << r.body;
                    // Compares only the id and the name, because updates running at the same time
                    // may change the classroom.
                    EXPECT_EQ(r.body.rfind("{\"ID\":" + o.note + ",\"Name\":\"T" + o.note + "\"", 0), 0u)
                        << what << ": " << r.body;
                    break;
                case Kind::create:
                    EXPECT_EQ(r.body, "{\"Result\":\"added new teacher\"}\n") << what;
                    if (r.body == "{\"Result\":\"added new teacher\"}\n") created.insert(o.note);
                    break;
                case Kind::update:
                    EXPECT_EQ(r.body, "{\"Result\":\"updated teacher\"}\n") << what;
                    // With the note "4 100", stoi stops at the space and gives teacher 4; the text
                    // after the space gives room 100.
                    roomsWritten[std::stoi(o.note)].insert(std::stoi(o.note.substr(o.note.find(' ') + 1)));
                    break;
                case Kind::createWithoutToken: break;
            }
        }
    }

    // Every accepted create is stored once, and no other row appeared.
    std::set<std::string> stored;
    for (const auto& row : server->database->rows("SELECT name, id_classroom FROM teacher WHERE id > " +
                                                  std::to_string(SeededTeachers))) {
        EXPECT_TRUE(stored.insert(row[0]).second) << "stored twice: " << row[0];
        EXPECT_EQ(row[1], "7") << row[0];
    }
    EXPECT_EQ(stored, created);
    // Requires all 256 creates to have been accepted; two empty sets would also be equal.
    EXPECT_EQ(created.size(), static_cast<std::size_t>(Clients * RequestsPerClient / 6));

    // A seeded teacher holds its own name and one of the rooms sent for it (the last one to land).
    for (const auto& row : server->database->rows("SELECT id, name, id_classroom FROM teacher WHERE id <= " +
                                                  std::to_string(SeededTeachers) + " ORDER BY id")) {
        const int id = std::stoi(row[0]);
        EXPECT_EQ(row[1], "T" + row[0]);
        const auto& rooms = roomsWritten[id];
        // A teacher that no update named must still have the seeded room 1.
        if (rooms.empty()) EXPECT_EQ(row[2], "1") << "teacher " << id;
        else EXPECT_TRUE(rooms.count(std::stoi(row[2]))) << "teacher " << id << " room " << row[2];
    }
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM building"), "2");
    // The server must still be running after the load.
    EXPECT_FALSE(server->process->waitForExit(std::chrono::milliseconds(1)));
}

}  // namespace
