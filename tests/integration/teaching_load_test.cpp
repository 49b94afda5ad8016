// The teaching load (/api/subjectofgroup/: a subject taught to one group by one teacher in one
// semester, with its hours), one group's and one teacher's load (/api/subjectofgroup/group/<id>,
// /api/subjectofgroup/teacher/<id>), over real HTTP
// against a real database.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";

std::string result(const std::string& text) { return "{\"Result\":\"" + text + "\"}\n"; }
std::string error(const std::string& text) { return "{\"Error\":\"" + text + "\"}\n"; }

// The columns the office may leave empty (null) for the generator to derive.
const std::string Derived =
    R"("Lessonsperweek":null,"Theorylessons":null,"Practicelessons":null,"IDSecondteacher":null,"Iscomputerpractice":null,)"
    R"("Pairslength":null,"Part":null)";

std::string row(int id, int subject, int group, int teacher, int semester, int attestation, int hours,
                const std::string& overrides = Derived) {
    return R"({"ID":)" + std::to_string(id) + R"(,"IDSubject":)" + std::to_string(subject) + R"(,"IDGroup":)" +
           std::to_string(group) + R"(,"IDTeacher":)" + std::to_string(teacher) + R"(,"IDSemester":)" +
           std::to_string(semester) + R"(,"IDAttestation":)" + std::to_string(attestation) +
           R"(,"Hoursquantity":)" + std::to_string(hours) + "," + overrides + "}";
}

// A stored 0 and false stay values of their own, not the empty (derived) ones.
const std::string Repeated =
    "IDSubject: эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в "
    "IDSecondteacher (строка №";

const std::string SetByHand =
    R"("Lessonsperweek":0,"Theorylessons":5,"Practicelessons":7,"IDSecondteacher":9,"Iscomputerpractice":false,)"
    R"("Pairslength":null,"Part":null)";

class TeachingLoad : public SharedServerTest<TeachingLoad> {
public:
    static constexpr const char* database = "h1_teaching_load";

protected:
    // Three rows, two of them for group 2, so that the bound (3 + 1) and the group's filter show;
    // the records they and the writes name (teacher 9 is row 3's second teacher).
    void prepare() override {
        server->database->exec(
            "DELETE FROM `group`; INSERT INTO `group` (id, groupnumber) VALUES (2, 'ИС-21'), (3, 'ИС-22');"
            "DELETE FROM subject; INSERT INTO subject (id, name) VALUES (10,'А'), (11,'Б'), (12,'В'), (13,'Г'), (14,'Д');"
            "DELETE FROM teacher; INSERT INTO teacher (id, surname) VALUES (5,'Иванова'), (6,'Петров'), (9,'Сидоров');"
            "DELETE FROM semester; INSERT INTO semester (id, weeksquantity) VALUES (1, 18), (2, 17);"
            "DELETE FROM attestation; INSERT INTO attestation (id, name) VALUES (1, 'Зачёт'), (2, 'Экзамен');"
            "DELETE FROM subjectofgroup; ALTER TABLE subjectofgroup AUTO_INCREMENT = 1;"
            "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, id_attestation, "
            "hoursquantity) VALUES (1,10,2,5,1,1,72), (2,11,3,6,1,2,36), (3,12,2,6,1,1,48);"
            "UPDATE subjectofgroup SET lessonsperweek = 0, theorylessons = 5, practicelessons = 7, "
            "id_secondteacher = 9, iscomputerpractice = 0 WHERE id = 3;");
    }
};

TEST_F(TeachingLoad, ReadsTheStandardWayAndListsOneGroupsLoad) {
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/subjectofgroup/",
         "[" + row(1, 10, 2, 5, 1, 1, 72) + "," + row(2, 11, 3, 6, 1, 2, 36) + "," + row(3, 12, 2, 6, 1, 1, 48, SetByHand) + "]\n"},
        {"GET", "/api/subjectofgroup/2", row(2, 11, 3, 6, 1, 2, 36) + "\n"},
        {"GET", "/api/subjectofgroup/4", row(0, 0, 0, 0, 0, 0, 0) + "\n"},
        {"GET", "/api/subjectofgroup/5", StrconvError},
        {"GET", "/api/subjectofgroup/x", StrconvError},
        {"PUT", "/api/subjectofgroup/1", NotSupported},
        {"DELETE", "/api/subjectofgroup/", ""},

        {"GET", "/api/subjectofgroup/group/2", "[" + row(1, 10, 2, 5, 1, 1, 72) + "," + row(3, 12, 2, 6, 1, 1, 48, SetByHand) + "]\n"},
        {"GET", "/api/subjectofgroup/group/7", "[]\n"},
        {"GET", "/api/subjectofgroup/teacher/6", "[" + row(2, 11, 3, 6, 1, 2, 36) + "," + row(3, 12, 2, 6, 1, 1, 48, SetByHand) + "]\n"},
        {"GET", "/api/subjectofgroup/teacher/7", "[]\n"},
        {"GET", "/api/subjectofgroup/teacher/6x", StrconvError},
        {"GET", "/api/subjectofgroup/group/-1", StrconvError},
        {"GET", "/api/subjectofgroup/group/", StrconvError},
        {"POST", "/api/subjectofgroup/group/2", ""},
    };
    expectJsonReplies(*server, cases);
}

TEST_F(TeachingLoad, WritesAreStoredWithTheirTexts) {
    const std::vector<WriteCase> cases = {
        {"POST", "/api/subjectofgroup/",
         R"({"IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":2,"IDAttestation":1,"Hoursquantity":64})",
         result("added new Subjectofgroup")},
        // the rules pass a row that names its own id; the database refuses the id taken
        {"POST", "/api/subjectofgroup/", R"({"ID":1,"IDSubject":10,"IDGroup":2,"IDTeacher":5,"IDSemester":1})",
         error("error add new Subjectofgroup")},
        {"POST", "/api/subjectofgroup/", R"({"Hoursquantity":-2})", error("error add new Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":2,"Hoursquantity":40})", result("updated Subjectofgroup")},
        // A partial update writes a nullable field that carries a value, 0 included, empties one
        // it carries as null (back to derived), and leaves the ones it does not carry as they are.
        {"PATCH", "/api/subjectofgroup/", R"({"ID":3,"Lessonsperweek":2,"Theorylessons":0,"Practicelessons":null})",
         result("updated Subjectofgroup")},
        {"POST", "/api/subjectofgroup/",
         R"({"IDSubject":14,"IDGroup":3,"IDTeacher":5,"IDSemester":2,"Hoursquantity":30,"Iscomputerpractice":true,"IDSecondteacher":0})",
         result("added new Subjectofgroup")},
        {"POST", "/api/subjectofgroup/", R"({"IDSubject":14,"Lessonsperweek":"2"})", error("error add new Subjectofgroup")},
        {"UPDATE", "/api/subjectofgroup/", "[]", error("error update Subjectofgroup")},
    };
    expectWriteReplies(*server, cases);
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, id_subject, id_group, id_teacher, "
                                       "id_semester, id_attestation, hoursquantity) ORDER BY id) FROM subjectofgroup"),
              "1|10|2|5|1|1|72,2|11|3|6|1|2|40,3|12|2|6|1|1|48,4|13|3|5|2|1|64,5|14|3|5|2|0|30");
    // CONCAT_WS skips NULLs, so each row lists only the overrides it holds.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, lessonsperweek, theorylessons, "
                                       "practicelessons, id_secondteacher, iscomputerpractice) ORDER BY id) "
                                       "FROM subjectofgroup"),
              "1,2,3|2|0|9|0,4,5|0|1");
}

// Every figure the generator derives can go back to derived: null empties the column, whatever
// it held (0 and false included), also in an update that carries nothing else; the last key of a
// field decides; a field that is no figure keeps its value on null, as before.
TEST_F(TeachingLoad, AnUpdatesNullPutsAFigureBackToDerived) {
    const auto overrides = [&] {
        return server->database->scalar("SELECT CONCAT_WS('|', COALESCE(lessonsperweek, 'авто'), COALESCE(theorylessons, "
                                        "'авто'), COALESCE(practicelessons, 'авто'), COALESCE(id_secondteacher, 'авто'), "
                                        "COALESCE(iscomputerpractice, 'авто'), hoursquantity, id_teacher) "
                                        "FROM subjectofgroup WHERE id = 3");
    };
    EXPECT_EQ(overrides(), "0|5|7|9|0|48|6");
    const std::vector<WriteCase> cases = {
        {"PATCH", "/api/subjectofgroup/", R"({"ID":3,"Lessonsperweek":null,"Iscomputerpractice":null})",
         result("updated Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":3,"theorylessons":null,"IDSecondteacher":4,"IDSecondteacher":null})",
         result("updated Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":3,"Practicelessons":null,"Practicelessons":3,"Hoursquantity":null,"IDTeacher":null})",
         result("updated Subjectofgroup")},
    };
    expectWriteReplies(*server, cases);
    EXPECT_EQ(overrides(), "авто|авто|3|авто|авто|48|6");

    const Reply refused = server->call({"PATCH", "/api/subjectofgroup/", R"({"ID":77,"Lessonsperweek":null})", WithToken});
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.body, error("ID: нет строки нагрузки с ID 77"));
    expectUnauthorized(server->call({"PATCH", "/api/subjectofgroup/", R"({"ID":3,"Practicelessons":null})", {}}),
                       "an update without a token");
    EXPECT_EQ(overrides(), "авто|авто|3|авто|авто|48|6");
}

// DELETE removes one row by its id, behind the write gate; what it cannot remove is told with its
// status and a Russian text, and nothing else goes.
TEST_F(TeachingLoad, ARowIsDeletedByItsIdWithAToken) {
    const auto ids = [&] { return server->database->scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM subjectofgroup"); };
    expectUnauthorized(server->call({"DELETE", "/api/subjectofgroup/2", "", {}}), "DELETE without a token");
    expectUnauthorized(server->call({"DELETE", "/api/subjectofgroup/2", "", {{"Authorization", "Bearer wrong"}}}),
                       "DELETE with a wrong token");
    EXPECT_EQ(ids(), "1,2,3");

    const struct {
        std::string target;
        int status;
        std::string body;
    } cases[] = {
        {"/api/subjectofgroup/2", 200, result("строка нагрузки удалена")},
        {"/api/subjectofgroup/2", 404, error("ID: нет строки нагрузки с ID 2")},
        {"/api/subjectofgroup/77", 404, error("ID: нет строки нагрузки с ID 77")},
        {"/api/subjectofgroup/0", 400, error("ID: номер строки нагрузки — целое число больше 0")},
        {"/api/subjectofgroup/-3", 400, error("ID: номер строки нагрузки — целое число больше 0")},
        {"/api/subjectofgroup/3x", 400, error("ID: номер строки нагрузки — целое число больше 0")},
        {"/api/subjectofgroup/", 200, ""},  // the bare prefix is the list, as before
        {"/api/subjectofgroup/group/2", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = server->call({"DELETE", c.target, "", WithToken});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_EQ(reply.body, c.body);
    }
    EXPECT_EQ(ids(), "1,3");
    // The group's load no longer lists it, and its key is free for a new row.
    EXPECT_EQ(server->call({"GET", "/api/subjectofgroup/group/3", "", {}}).body, "[]\n");
    expectWriteReplies(*server, {{"POST", "/api/subjectofgroup/",
                                  R"({"IDSubject":11,"IDGroup":3,"IDTeacher":6,"IDSemester":1,"Hoursquantity":36})",
                                  result("added new Subjectofgroup")}});
}

// Writes the load cannot hold are refused before anything is stored, with 400 (404 for an update
// of no row) and a Russian text that starts with the field: figures beyond what a term or a week
// holds, records that do not exist, a subject a group already has in that semester, an update
// that names no row. An update is held only to what it writes, so an old row can be mended.
TEST_F(TeachingLoad, WritesTheLoadCannotHoldAreRefusedNamingTheField) {
    const std::string valid = R"("IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":1,"Hoursquantity":64)";
    const struct {
        std::string method, body;
        int status;
        std::string error;
    } cases[] = {
        {"POST", R"({"IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":1,"Hoursquantity":18446744073709551615})", 400,
         "Hoursquantity: не больше 2000 часов"},
        {"POST", R"({"IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":1,"Hoursquantity":2001})", 400,
         "Hoursquantity: не больше 2000 часов"},
        {"POST", "{" + valid + R"(,"Lessonsperweek":19})", 400,
         "Lessonsperweek: не больше 18 пар в неделю (по три в день, шесть дней)"},
        {"POST", "{" + valid + R"(,"Theorylessons":1000000000})", 400, "Theorylessons: не больше 1000 пар за семестр"},
        {"POST", "{" + valid + R"(,"Practicelessons":1001})", 400, "Practicelessons: не больше 1000 пар за семестр"},
        {"POST", R"({"IDSubject":13,"IDTeacher":5,"IDSemester":1,"Hoursquantity":64})", 400, "IDGroup: не указана группа"},
        {"POST", R"({"IDSubject":13,"IDGroup":99,"IDTeacher":5,"IDSemester":1})", 400, "IDGroup: нет группы с ID 99"},
        {"POST", R"({"IDSubject":99,"IDGroup":3,"IDTeacher":5,"IDSemester":1})", 400, "IDSubject: нет дисциплины с ID 99"},
        {"POST", R"({"IDSubject":13,"IDGroup":3,"IDSemester":1})", 400, "IDTeacher: не указан преподаватель"},
        {"POST", R"({"IDSubject":13,"IDGroup":3,"IDTeacher":99,"IDSemester":1})", 400, "IDTeacher: нет преподавателя с ID 99"},
        {"POST", R"({"IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":99})", 400, "IDSemester: нет семестра с ID 99"},
        {"POST", "{" + valid + R"(,"IDAttestation":99})", 400, "IDAttestation: нет формы аттестации с ID 99"},
        {"POST", "{" + valid + R"(,"IDSecondteacher":99})", 400, "IDSecondteacher: нет преподавателя с ID 99"},
        // row 1 gives group 2 subject 10 in semester 1
        {"POST", R"({"IDSubject":10,"IDGroup":2,"IDTeacher":6,"IDSemester":1,"Hoursquantity":10})", 400,
         "IDSubject: эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в "
         "IDSecondteacher (строка №1)"},
        {"PATCH", R"({"Hoursquantity":40})", 400, "ID: не указан ID строки нагрузки"},
        {"UPDATE", R"({"ID":0,"Hoursquantity":40})", 400, "ID: не указан ID строки нагрузки"},
        {"PATCH", R"({"ID":77,"Hoursquantity":40})", 404, "ID: нет строки нагрузки с ID 77"},
        {"PATCH", R"({"ID":77})", 404, "ID: нет строки нагрузки с ID 77"},
        {"PATCH", R"({"ID":2,"Hoursquantity":1000000000})", 400, "Hoursquantity: не больше 2000 часов"},
        {"PATCH", R"({"ID":2,"Lessonsperweek":100})", 400,
         "Lessonsperweek: не больше 18 пар в неделю (по три в день, шесть дней)"},
        {"PATCH", R"({"ID":2,"IDTeacher":99})", 400, "IDTeacher: нет преподавателя с ID 99"},
        {"PATCH", R"({"ID":2,"IDSecondteacher":99})", 400, "IDSecondteacher: нет преподавателя с ID 99"},
        // row 3 moved to row 1's subject, or row 1 to row 3's group and subject
        {"PATCH", R"({"ID":3,"IDSubject":10})", 400,
         "IDSubject: эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в "
         "IDSecondteacher (строка №1)"},
        {"PATCH", R"({"ID":1,"IDSubject":12})", 400,
         "IDSubject: эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в "
         "IDSecondteacher (строка №3)"},
    };
    const auto checksum = [&] { return server->database->rows("CHECKSUM TABLE subjectofgroup").at(0).at(1); };
    const std::string before = checksum();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        const Reply reply = server->call({c.method, "/api/subjectofgroup/", c.body, WithToken});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_EQ(reply.body, error(c.error));
    }
    EXPECT_EQ(checksum(), before) << "nothing was stored";

    // What passes: the bounds themselves; a row's own key kept; a subject of another semester; a
    // second teacher of none; an old row naming a teacher that is gone mended in another field.
    server->database->exec("UPDATE subjectofgroup SET id_teacher = 99 WHERE id = 2");
    const std::vector<WriteCase> passing = {
        {"POST", "/api/subjectofgroup/",
         R"({"IDSubject":13,"IDGroup":3,"IDTeacher":5,"IDSemester":1,"Hoursquantity":2000,"Lessonsperweek":18,)"
         R"("Theorylessons":1000,"Practicelessons":1000,"IDSecondteacher":0})",
         result("added new Subjectofgroup")},
        {"POST", "/api/subjectofgroup/", R"({"IDSubject":10,"IDGroup":2,"IDTeacher":6,"IDSemester":2})",
         result("added new Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":1,"IDSubject":10,"IDGroup":2,"Hoursquantity":80})",
         result("updated Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":2,"Hoursquantity":50})", result("updated Subjectofgroup")},
    };
    expectWriteReplies(*server, passing);
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, id_subject, id_group, id_teacher, "
                                       "id_semester, hoursquantity) ORDER BY id) FROM subjectofgroup"),
              "1|10|2|5|1|80,2|11|3|99|1|50,3|12|2|6|1|48,4|13|3|5|1|2000,5|10|2|6|2|0");
}

// Writes of one key sent at once all pass the check for a repeat before any of them is stored; the
// table's key lets exactly one in, and every other is refused as a repeat is, naming that row.
TEST_F(TeachingLoad, OneKeyWrittenByManyAtOnceIsStoredOnce) {
    constexpr int Clients = 12;
    // Each client's request, all let go together; the replies in the same order.
    const auto atOnce = [&](const std::vector<std::string>& methods, const std::vector<std::string>& bodies) {
        std::vector<Reply> replies(bodies.size());
        std::latch start(static_cast<std::ptrdiff_t>(bodies.size()));
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            clients.emplace_back([&, i] {
                start.arrive_and_wait();
                replies[i] = server->call({methods[i], "/api/subjectofgroup/", bodies[i], WithToken});
            });
        for (std::thread& client : clients) client.join();
        return replies;
    };
    // The one stored of `key` (group, subject, semester) and the replies: one "added" or
    // "updated", the rest the refusal naming the stored row.
    const auto expectOneIn = [&](const std::vector<Reply>& replies, const std::string& key, const std::string& success) {
        const std::string stored = server->database->scalar(
            "SELECT GROUP_CONCAT(id) FROM subjectofgroup WHERE CONCAT_WS('|', id_group, id_subject, id_semester) = '" +
            key + "'");
        EXPECT_EQ(stored.find(','), std::string::npos) << key << " stored as rows " << stored;
        int succeeded = 0;
        for (const Reply& reply : replies) {
            if (reply.body == result(success)) {
                ++succeeded;
                continue;
            }
            EXPECT_EQ(reply.status, 400) << reply.body;
            EXPECT_EQ(reply.body, error(Repeated + stored + ")"));
        }
        EXPECT_EQ(succeeded, 1) << key;
    };

    // Creates of two keys, each by every client.
    for (const std::string subject : {"13", "14"}) {
        const std::string body =
            R"({"IDSubject":)" + subject + R"(,"IDGroup":3,"IDTeacher":5,"IDSemester":1,"Hoursquantity":36})";
        SCOPED_TRACE(body);
        expectOneIn(atOnce(std::vector<std::string>(Clients, "POST"), std::vector<std::string>(Clients, body)),
                    "3|" + subject + "|1", "added new Subjectofgroup");
    }
    // Updates of as many rows onto one key.
    std::vector<std::string> moves;
    for (int i = 0; i < Clients; ++i) {
        server->database->exec("INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester) VALUES (" +
                               std::to_string(100 + i) + ", 14, 2, 5, " + std::to_string(100 + i) + ")");
        moves.push_back(R"({"ID":)" + std::to_string(100 + i) + R"(,"IDSemester":2})");
    }
    expectOneIn(atOnce(std::vector<std::string>(Clients, "PATCH"), moves), "2|14|2", "updated Subjectofgroup");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM subjectofgroup"), std::to_string(3 + 2 + Clients));
}

}  // namespace
