// The write gate over real HTTP against a real database: every create and update of every
// resource, and every replacement of a list, each with every form of Authorization header, must be
// answered as the gate decides (401 with WWW-Authenticate: Bearer and nothing stored, or the
// route's own success with the write stored), before the body is even looked at. Also: methods that write nothing need no
// token, tokens.json is read afresh and fails shut, and `api_auth` "off" opens every write.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "raw_connection.hpp"
#include "server_fixture.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// A resource that writes, and how a test sees one of its writes stored: the field each request
// sets to a value of its own (a text or a number) and that field's column.
struct Resource {
    std::string prefix;
    std::string table;
    std::string created;  // the Result of a create; empty when "POST" creates nothing
    std::string updated;
    std::string key;
    std::string column;
    bool number = false;
    // What a create carries besides the key, for a resource whose rules refuse a row that names
    // nothing (the teaching load), and the SQL that clears the rows an earlier create stored, whose
    // key a create must not repeat.
    std::string createFields = "";
    std::string beforeWrite = "";
};

const std::vector<Resource> Resources{
    {"/api/teacher/", "teacher", "added new teacher", "updated teacher", "Name", "name"},
    {"/api/classroom/", "classroom", "added new classroom", "Successfully updated Classroom", "Name", "name"},
    {"/api/group/", "group", "added new Group", "Successfully updated Group", "Groupnumber", "groupnumber"},
    {"/api/subject/", "subject", "added new Subject", "updated subject", "Name", "name"},
    {"/api/module/", "professionalmodule", "added new cycle", "updated module", "Name", "name"},
    {"/api/cycle/", "cycle", "added new cycle", "updated cycle", "Name", "name"},
    {"/api/specialty/", "specialty", "added new Specialty", "updated specialty", "Name", "name"},
    {"/api/groupschedule/", "scheduleofgroup", "added new ScheduleOfGroup", "updated ScheduleOfGroup", "IDSubject",
     "id_subject", true},
    {"/api/bellschedule/", "lesson", "added new Lesson", "updated Lesson", "Timestart", "timestart"},
    {"/api/attestation/", "attestation", "", "updated Attestation", "Name", "name"},
    {"/api/studyplan/", "studyplan", "added new StudyPlan", "updated StudyPlan", "IDSpecialty", "id_specialty", true},
    {"/api/subjectofplan/", "subjectofplan", "added new Subjectofplan", "updated Subjectofplan", "Hoursquantitytotal",
     "hoursquantitytotal", true},
    {"/api/subjecttype/", "subjecttype", "added new Subjecttype", "updated subjecttype", "Name", "name"},
    // the hours stay within the load's 2000 as long as the tests send fewer writes than that
    {"/api/subjectofgroup/", "subjectofgroup", "added new Subjectofgroup", "updated Subjectofgroup", "Hoursquantity",
     "hoursquantity", true, R"("IDGroup":1,"IDSubject":1,"IDTeacher":1,"IDSemester":1,)",
     "DELETE FROM subjectofgroup WHERE id <> 1"},
};

// A route that replaces a list as a whole: the body is a JSON array of ids, the reply the list as
// a read of the route then answers. A test writes `element` alone, or the empty list when the
// first place already holds it, so that every write it lets through changes what is stored.
struct ListRoute {
    std::string target;
    std::string table;
    std::string element;
    std::string firstPlace;  // SQL: what the list's first place holds, NULL when none
};

const std::vector<ListRoute> ListRoutes{
    // teacher 1 and classroom 1 are seeded; an emptied place holds 0
    {"/api/teacherroom/teacher/1", "teacherroom", "1",
     "SELECT NULLIF(id_classroom, 0) FROM teacherroom WHERE id_teacher = 1 AND preference = 1"},
};

// Tables the tests look at besides those of Resources and ListRoutes.
const std::vector<std::string> OtherTables{"semester", "building"};

struct Write {
    const Resource* resource;  // or
    const ListRoute* list;
    std::string method;
    bool create;
};

// Every gated route and method: "POST" creates, "UPDATE" and "PATCH" update; a list is replaced
// by "PUT" or "POST".
std::vector<Write> gatedWrites() {
    std::vector<Write> writes;
    for (const auto& r : Resources) {
        if (!r.created.empty()) writes.push_back({&r, nullptr, "POST", true});
        writes.push_back({&r, nullptr, "UPDATE", false});
        writes.push_back({&r, nullptr, "PATCH", false});
    }
    for (const auto& l : ListRoutes) {
        writes.push_back({nullptr, &l, "PUT", false});
        writes.push_back({nullptr, &l, "POST", false});
    }
    return writes;
}

// The paths a write is sent to: any id suffix of a resource is the same write.
std::vector<std::string> targetsOf(const Write& w) {
    if (w.list) return {w.list->target};
    return {w.resource->prefix, w.resource->prefix + "1"};
}

struct HeaderForm {
    std::string what;
    Headers headers;
    bool opens;
};

// tokens.json of the test server lists WriteToken and an entry with an empty token.
const std::vector<HeaderForm> HeaderForms{
    {"no Authorization header", {}, false},
    {"a token that is not listed", {{"Authorization", "Bearer wrong"}}, false},
    {"the empty token (an empty entry opens nothing)", {{"Authorization", "Bearer "}}, false},
    {"the scheme with no space or token", {{"Authorization", "Bearer"}}, false},
    {"an empty header", {{"Authorization", ""}}, false},
    {"the token without its scheme word", {{"Authorization", WriteToken}}, false},
    {"another scheme", {{"Authorization", "Basic " + WriteToken}}, false},
    {"the token with more after it", {{"Authorization", "Bearer " + WriteToken + "x"}}, false},
    {"a prefix of the token", {{"Authorization", "Bearer " + WriteToken.substr(0, WriteToken.size() - 1)}}, false},
    {"two spaces after the scheme", {{"Authorization", "Bearer  " + WriteToken}}, false},
    {"the scheme twice", {{"Authorization", "Bearer Bearer " + WriteToken}}, false},
    {"a 15 KiB token", {{"Authorization", "Bearer " + std::string(15 * 1024, 'a')}}, false},
    {"bytes that are not UTF-8", {{"Authorization", "Bearer \xff\xfe"}}, false},
    {"the token", WithToken, true},
    {"the scheme in lower case", {{"Authorization", "bearer " + WriteToken}}, true},
    {"the scheme in capitals", {{"Authorization", "BEARER " + WriteToken}}, true},
    {"the header name in lower case", {{"authorization", "Bearer " + WriteToken}}, true},
};

class WriteGateServer {
protected:
    static void seed(TestDatabase& db) {
        for (const auto& r : Resources) db.exec("DELETE FROM `" + r.table + "`; INSERT INTO `" + r.table + "` (id) VALUES (1)");
        for (const auto& l : ListRoutes) db.exec("DELETE FROM `" + l.table + "`");
        for (const auto& t : OtherTables) db.exec("DELETE FROM `" + t + "`; INSERT INTO `" + t + "` (id) VALUES (1)");
    }

    // What every table holds, as one checksum per table: equal before and after a request when
    // the request stored nothing.
    static std::string everyTable(const ServerUnderTest& server) {
        std::string list;
        for (const auto& r : Resources) list += (list.empty() ? "`" : ", `") + r.table + "`";
        for (const auto& l : ListRoutes) list += ", `" + l.table + "`";
        for (const auto& t : OtherTables) list += ", `" + t + "`";
        std::string out;
        for (const auto& row : server.database->rows("CHECKSUM TABLE " + list)) out += row.at(0) + " " + row.at(1) + "\n";
        return out;
    }

    // Sends one write with values no other request uses and checks the reply and the tables: a
    // refused write changed nothing (the listing of groups included), an accepted one stored its value.
    static void expectWrite(const ServerUnderTest& server, const Write& w, const std::string& target,
                            const Headers& headers, bool opens) {
        if (w.list) return expectListWrite(server, w, headers, opens);
        static int serial = 100;
        const int n = serial++;
        const Resource& r = *w.resource;
        const bool group = r.table == "group";
        const std::string value = r.number ? std::to_string(n) : "\"m" + std::to_string(n) + "\"";
        const std::string stored = r.number ? std::to_string(n) : "m" + std::to_string(n);
        if (!r.beforeWrite.empty()) server.database->exec(r.beforeWrite);
        std::string body = "{";
        if (!w.create) body += "\"ID\":1,";
        else body += r.createFields;
        body += "\"" + r.key + "\":" + value;
        // a group's specialty lists it, so a write that got there would show
        if (group) body += ",\"IDSpecialty\":" + std::to_string(n);
        body += "}";
        const std::string bySpecialty = "/api/group/specialty/" + std::to_string(n);

        const std::string rowsBefore = server.database->scalar("SELECT COUNT(*) FROM `" + r.table + "`");
        const std::string before = everyTable(server);
        const Reply reply = server.call({w.method, target, body, headers});
        if (!opens) {
            expectUnauthorized(reply, body);
            EXPECT_EQ(everyTable(server), before);
            if (group) {
                EXPECT_EQ(server.get(bySpecialty).body, "null\n");
            }
            return;
        }
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_FALSE(reply.hasHeader("WWW-Authenticate"));
        EXPECT_EQ(reply.body, "{\"Result\":\"" + (w.create ? r.created : r.updated) + "\"}\n");
        const std::string rows = server.database->scalar("SELECT COUNT(*) FROM `" + r.table + "`");
        EXPECT_EQ(rows, std::to_string(std::stoi(rowsBefore) + (w.create ? 1 : 0)));
        const std::string where = w.create ? "`" + r.column + "` = '" + stored + "'" : "id = 1";
        EXPECT_EQ(server.database->scalar("SELECT `" + r.column + "` FROM `" + r.table + "` WHERE " + where), stored);
        if (group) {
            EXPECT_NE(server.get(bySpecialty).body.find("\"Groupnumber\":\"" + stored + "\""), std::string::npos);
        }
    }

    static void expectListWrite(const ServerUnderTest& server, const Write& w, const Headers& headers, bool opens) {
        const ListRoute& l = *w.list;
        const std::string held = server.database->scalar(l.firstPlace);
        const bool empties = held == l.element;
        const std::string body = empties ? "[]" : "[" + l.element + "]";

        const std::string before = everyTable(server);
        const Reply reply = server.call({w.method, l.target, body, headers});
        if (!opens) {
            expectUnauthorized(reply, body);
            EXPECT_EQ(everyTable(server), before);
            return;
        }
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_FALSE(reply.hasHeader("WWW-Authenticate"));
        EXPECT_EQ(server.database->scalar(l.firstPlace), empties ? "NULL" : l.element);
        EXPECT_EQ(reply.body, server.get(l.target).body);
    }
};

class WriteGate : public SharedServerTest<WriteGate>, protected WriteGateServer {
public:
    static constexpr const char* database = "write_gate";

    static void SetUpTestSuite() {
        startServer();
        if (server && server->process) seed(*server->database);
    }
};

TEST_F(WriteGate, EveryWriteIsDecidedByItsAuthorizationHeader) {
    for (const auto& w : gatedWrites()) {
        for (const std::string& target : targetsOf(w)) {
            for (const auto& form : HeaderForms) {
                SCOPED_TRACE(w.method + " " + target + " with " + form.what);
                expectWrite(*server, w, target, form.headers, form.opens);
            }
        }
    }
}

// The gate stands before the decoder: a refused body is never read, so one that would not decode
// is not reported to the operator either.
TEST_F(WriteGate, ARefusedBodyIsNeverDecoded) {
    for (const auto& w : gatedWrites()) {
        for (const char* body : {"{", "[1,2", "{\"ID\":\"x\"}", "\xff"}) {
            const std::string target = targetsOf(w).front();
            SCOPED_TRACE(w.method + " " + target + " " + body);
            const std::size_t mark = server->outputMark();
            const std::size_t errorMark = server->logFile("error.log").size();
            const std::string before = everyTable(*server);
            expectUnauthorized(server->call({w.method, target, body, {{"Authorization", "Bearer wrong"}}}), body);
            EXPECT_EQ(everyTable(*server), before);
            EXPECT_EQ(server->logFile("error.log").substr(errorMark), "");
            const std::string console = server->process->outputSince(mark, 1);
            EXPECT_EQ(countMatches(console, "Error"), 0u) << console;
        }
    }
}

// Methods that write nothing are not behind the gate, whatever the header says.
TEST_F(WriteGate, MethodsThatWriteNothingNeedNoToken) {
    const struct {
        const char* method;
        const char* target;
        std::string body;
    } cases[] = {
        // attestations have no create: a POST is a list request and needs no token
        {"POST", "/api/attestation/", ""},
        {"POST", "/api/semester/", ""},
        {"PATCH", "/api/semester/", ""},
        {"UPDATE", "/api/semester/1", "{\"Error\":\"This method is not supported\"}\n"},
        {"POST", "/api/building/", "[{\"ID\":1,\"Address\":\"\"}]\n"},
        {"PATCH", "/api/building/1", "{\"ID\":1,\"Address\":\"\"}\n"},
    };
    const std::string fields = R"("Name":"Чужое","Weeksquantity":9,"Address":"Чужой"})";
    for (const auto& c : cases) {
        for (const Headers& headers : {Headers{}, Headers{{"Authorization", "Bearer wrong"}}}) {
            SCOPED_TRACE(std::string(c.method) + " " + c.target + (headers.empty() ? "" : " with a wrong token"));
            const std::string before = everyTable(*server);
            const Reply reply = server->call({c.method, c.target, R"({"ID":1,)" + fields, headers});
            EXPECT_EQ(reply.status, 200);
            EXPECT_FALSE(reply.hasHeader("WWW-Authenticate"));
            EXPECT_EQ(reply.body, c.body);
            EXPECT_EQ(everyTable(*server), before);
        }
    }
}

// tokens.json is read for every request: an edit applies at once, a missing or broken file
// refuses every write, and a token kept as its SHA-256 opens as the token itself.
TEST_F(WriteGate, TokensJsonIsReadAfreshAndFailsShut) {
    const fs::path tokens = server->process->workDir() / "tokens.json";
    const std::string original = readFile(tokens);
    // sha256("test-write-token")
    const std::string hashed = "sha256:4c6fe1d79dd5595d75e9b7c82dbdc4481996f7aea7143e7153c8eb5e9f94ea45";
    const std::string upper = "sha256:4C6FE1D79DD5595D75E9B7C82DBDC4481996F7AEA7143E7153C8EB5E9F94EA45";
    const std::string listed = R"([{"Name":"a","Token":")" + WriteToken + R"("}])";
    const struct {
        std::string what;
        std::optional<std::string> file;  // none: no tokens.json at all
        Headers headers;
        bool opens;
    } cases[] = {
        {"no tokens.json", std::nullopt, WithToken, false},
        {"an empty tokens.json", "", WithToken, false},
        {"a Token that is not text", R"([{"Name":"a","Token":1}])", WithToken, false},
        {"more after the list", listed + " [", WithToken, false},
        {"only an empty entry, empty token", R"([{"Name":"a","Token":""}])", {{"Authorization", "Bearer "}}, false},
        {"only an empty entry, no header", R"([{"Name":"a","Token":""}])", {}, false},
        {"the token hashed", R"([{"Name":"a","Token":")" + hashed + R"("}])", WithToken, true},
        {"the hash presented as the token", R"([{"Name":"a","Token":")" + hashed + R"("}])",
         {{"Authorization", "Bearer " + hashed}}, false},
        {"another token listed instead", R"([{"Name":"b","Token":"other-token"}])", WithToken, false},
        {"another token listed instead, presented", R"([{"Name":"b","Token":"other-token"}])",
         {{"Authorization", "Bearer other-token"}}, true},
        // a hash in capitals is the same hash; one that is not 64 hex digits is no plain token
        {"the token hashed in capitals", R"([{"Name":"a","Token":")" + upper + R"("}])", WithToken, true},
        {"a hash of 63 digits", R"([{"Name":"a","Token":")" + hashed.substr(0, 70) + R"("}])", WithToken, false},
        {"a hash of 63 digits, its text presented", R"([{"Name":"a","Token":")" + hashed.substr(0, 70) + R"("}])",
         {{"Authorization", "Bearer " + hashed.substr(0, 70)}}, false},
        {"a hash with a letter beyond f, its text presented",
         R"([{"Name":"a","Token":")" + hashed.substr(0, 70) + R"(g"}])",
         {{"Authorization", "Bearer " + hashed.substr(0, 70) + "g"}}, false},
        {"the test token again", listed, WithToken, true},
    };
    const Write create{&Resources.front(), nullptr, "POST", true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file) writeFile(tokens, *c.file);
        else fs::remove(tokens);
        expectWrite(*server, create, create.resource->prefix, c.headers, c.opens);
    }
    writeFile(tokens, original);
}

// An entry that says it is a hash and is none is told to the operator by its place and Name, once
// for as long as it stays as it is, however many requests read the file; its Token never.
TEST_F(WriteGate, AMalformedHashIsToldOnceAndNeverShown) {
    const fs::path tokens = server->process->workDir() / "tokens.json";
    const std::string original = readFile(tokens);
    const std::string shortHash = "sha256:ECFF3D9A";
    const std::string spaced = "sha256:4c6fe1d79dd5595d75e9b7c82dbdc4481996f7aea7143e7153c8eb5e9f94ea45  -";
    const auto listing = [&](const std::string& second) {
        return R"([{"Name":"tests","Token":")" + WriteToken + R"("},{"Name":"Петрова","Token":")" + second +
               R"("},{"Name":"spaced","Token":")" + spaced + R"("}])";
    };
    const auto toldLines = [&](std::size_t mark) {
        server->call({"POST", "/api/session/check", "", WithToken});  // a line that follows anything told
        return server->process->outputSince(mark, 1);
    };
    std::size_t mark = server->outputMark();
    writeFile(tokens, listing(shortHash));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(server->call({"POST", "/api/session/check", "", WithToken}).status, 200);
        expectUnauthorized(server->call({"POST", "/api/subjecttype/", "{}", {{"Authorization", "Bearer " + shortHash}}}),
                           shortHash);
    }
    std::string console = toldLines(mark);
    EXPECT_EQ(countMatches(console, "tokens\\.json: entry 2 \\(Name \"Петрова\"\\) starts with \"sha256:\""), 1u) << console;
    EXPECT_EQ(countMatches(console, "tokens\\.json: entry 3 \\(Name \"spaced\"\\)"), 1u) << console;
    EXPECT_EQ(console.find("ECFF"), std::string::npos) << console;
    EXPECT_EQ(console.find("4c6fe1d7"), std::string::npos) << console;
    // Another mistake in the same place is told again; the one left as it was is not.
    mark = server->outputMark();
    writeFile(tokens, listing("sha256:ABC"));
    EXPECT_EQ(server->call({"POST", "/api/session/check", "", WithToken}).status, 200);
    console = toldLines(mark);
    EXPECT_EQ(countMatches(console, "entry 2 \\(Name"), 1u) << console;
    EXPECT_EQ(countMatches(console, "entry 3 \\(Name"), 0u) << console;
    writeFile(tokens, original);
}

// A write route checks the token as soon as the head is in: a body without a valid token is
// refused with the gate's own 401 and Connection: close before a byte of it is sent, and a client
// waiting for "100 Continue" gets the 401 instead. A valid token still gets its body read.
TEST_F(WriteGate, ABodyWithoutAValidTokenIsRefusedFromItsHead) {
    constexpr std::size_t MiB = 1024 * 1024;
    struct Target {
        std::string method, target;
        std::size_t length;  // within the route's body limit, so that only the token decides
    };
    std::vector<Target> targets;
    for (const auto& w : gatedWrites()) targets.push_back({w.method, targetsOf(w).back(), MiB});
    for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
             {"POST", "/api/weeks/"}, {"POST", "/api/weeks/1/copy"}, {"POST", "/api/weeks/1/publish"},
             {"POST", "/api/weeks/1/lessons/"}, {"PATCH", "/api/weeks/1/lessons/1"}, {"DELETE", "/api/weeks/1/lessons/1"}})
        targets.push_back({method, target, 15 * MiB});
    targets.push_back({"PUT", "/api/archive/teacher/1", MiB});
    for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
             {"PUT", "/api/college/"}, {"PUT", "/api/college/semesters/1"}, {"POST", "/api/constraints/"},
             {"DELETE", "/api/constraints/1"}, {"POST", "/api/divisions/"}, {"DELETE", "/api/divisions/1"}})
        targets.push_back({method, target, MiB});
    const std::vector<std::string> refusedHeaders{"", "Authorization: Bearer wrong\r\n",
                                                  "Authorization: Bearer " + WriteToken + "x\r\n"};
    for (const auto& t : targets) {
        for (const std::string& authorization : refusedHeaders) {
            for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
                SCOPED_TRACE(t.method + " " + t.target + " " + authorization + expect);
                RawConnection connection(server->port);
                ASSERT_TRUE(connection.connected());
                connection.send(t.method + " " + t.target + " HTTP/1.1\r\nHost: t\r\n" + authorization + expect +
                                "Content-Type: application/json\r\nContent-Length: " + std::to_string(t.length) +
                                "\r\n\r\n");
                const Reply reply = connection.receive(std::chrono::seconds(3));
                ASSERT_FALSE(reply.closedWithoutReply) << "no answer before the body";
                expectUnauthorized(reply, t.target);
                EXPECT_EQ(reply.header("Connection"), "close");
                EXPECT_TRUE(connection.closedByServer(std::chrono::seconds(3)));
            }
        }
    }
    RawConnection open(server->port);
    open.send("POST /api/subjecttype/ HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer " + WriteToken +
              "\r\nExpect: 100-continue\r\nContent-Length: 23\r\n\r\n");
    EXPECT_EQ(open.receive(std::chrono::seconds(3), true).status, 100);
    open.send(R"({"Name":"голова"})");
    const Reply stored = open.receive(std::chrono::seconds(3));
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body, "{\"Result\":\"added new Subjecttype\"}\n");
}

// A site behind a login of its own turns the gate off: every write goes through, with or without
// a header.
class WriteGateOff : public SharedServerTest<WriteGateOff>, protected WriteGateServer {
public:
    static constexpr const char* database = "write_gate_off";

    static void SetUpTestSuite() {
        startServer({{"TIMETABLE_API_AUTH", "off"}});
        if (server && server->process) seed(*server->database);
    }
};

TEST_F(WriteGateOff, EveryWriteGoesThrough) {
    for (const auto& w : gatedWrites()) {
        for (const Headers& headers : {Headers{}, Headers{{"Authorization", "Bearer wrong"}}}) {
            const std::string target = targetsOf(w).front();
            SCOPED_TRACE(w.method + " " + target + (headers.empty() ? "" : " with a wrong token"));
            expectWrite(*server, w, target, headers, true);
        }
    }
}

}  // namespace
