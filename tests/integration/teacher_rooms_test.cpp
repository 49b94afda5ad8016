// A teacher's rooms in order of preference (/api/teacherroom/teacher/<id>) over real HTTP against
// a real database: the list as read (used places by preference, else the teacher's own room), its
// replacement by a PUT or POST of classroom ids (all sixteen places written by one statement, no
// row ever deleted), the failures with their statuses, and the statements a request costs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "counted_server.hpp"
#include "refusing_port.hpp"
#include "server_fixture.hpp"

using namespace testing_support;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const std::string Route = "/api/teacherroom/teacher/";

std::string place(std::uint64_t id, int teacher, std::uint64_t room, int preference) {
    return R"({"ID":)" + std::to_string(id) + R"(,"IDTeacher":)" + std::to_string(teacher) + R"(,"IDClassroom":)" +
           std::to_string(room) + R"(,"Preference":)" + std::to_string(preference) + "}";
}

std::string list(const std::vector<std::string>& places) {
    std::string text = "[";
    for (const auto& p : places) text += (text.size() > 1 ? "," : "") + p;
    return text + "]\n";
}

std::string failure(const std::string& text) { return R"({"Error":")" + text + "\"}\n"; }

const std::string NotAnArray = "тело запроса должно быть JSON-массивом номеров аудиторий, например [3, 11]";
const std::string BadTeacherId = "номер преподавателя в пути должен быть целым числом не меньше 1";
const std::string Unavailable = "база данных недоступна, повторите запрос позже";

std::string notANumber(int element, const std::string& quoted) {
    return "элемент " + std::to_string(element) + " массива, «" + quoted + "», не целое неотрицательное число";
}

struct Case {
    std::string method;
    std::string target;
    std::string body;  // the request's
    int status;
    std::string reply;
};

void expectReply(const Reply& reply, const Case& c) {
    const std::string what = c.method + " " + c.target + " " + c.body;
    EXPECT_EQ(reply.status, c.status) << what;
    EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
    EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(reply.body, c.reply) << what;
}

class TeacherRooms : public CountedServerTest<TeacherRooms> {
public:
    static constexpr const char* database = "teacher_rooms";


protected:
    // Teacher 1 lists rooms 5, 7 and 9 with place 3 unused, out of id order; teacher 2 has only
    // the own room 4; teacher 3 has neither; teacher 4 only unused places and the own room 6.
    // Classrooms 1 to 18 exist.
    void prepare() override {
        std::string rooms;
        for (int id = 1; id <= 18; ++id) rooms += (rooms.empty() ? "" : ",") + ("(" + std::to_string(id) + ",'К-" + std::to_string(id) + "')");
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM teacherroom;"
            "ALTER TABLE teacherroom AUTO_INCREMENT = 1; DROP TRIGGER IF EXISTS teacherroom_refuses;"
            "INSERT INTO teacher (id, name, id_classroom, surname) VALUES"
            " (1,'Анна',3,'Ильина'), (2,'Борис',4,'Котов'), (3,'Вера',0,'Орлова'), (4,'Глеб',6,'Панов');"
            "INSERT INTO classroom (id, name) VALUES " + rooms + ";"
            "INSERT INTO teacherroom (id, id_teacher, id_classroom, preference) VALUES"
            " (10,1,7,2), (11,1,5,1), (12,1,0,3), (13,1,9,4), (20,4,0,1), (21,4,0,2)");
    }

    void expectCases(const std::vector<Case>& cases, const Headers& headers = WithToken) {
        for (const auto& c : cases) expectReply(server->call({c.method, c.target, c.body, headers}), c);
    }

    // Every row of the table as "id:teacher:room:preference", in id order: what a request left.
    static std::string stored() {
        return server->database->scalar(
            "SELECT IFNULL(GROUP_CONCAT(CONCAT_WS(':', id, id_teacher, id_classroom, preference) ORDER BY id), '') "
            "FROM teacherroom");
    }

    // One teacher's places 1..16 as "room,room,...", and the ids of those rows.
    static std::string placesOf(int teacher) {
        return server->database->scalar("SELECT GROUP_CONCAT(id_classroom ORDER BY preference) FROM teacherroom WHERE id_teacher = " +
                                        std::to_string(teacher));
    }
    static std::string idsOf(int teacher) {
        return server->database->scalar("SELECT GROUP_CONCAT(id ORDER BY preference) FROM teacherroom WHERE id_teacher = " +
                                        std::to_string(teacher));
    }
    static std::uint64_t idOfPlace(int teacher, int preference) {
        return std::stoull(server->database->scalar("SELECT id FROM teacherroom WHERE id_teacher = " + std::to_string(teacher) +
                                                    " AND preference = " + std::to_string(preference)));
    }

};

TEST_F(TeacherRooms, ReadsThePlacesInUseByPreferenceElseTheOwnRoom) {
    const std::string teacher1 = list({place(11, 1, 5, 1), place(10, 1, 7, 2), place(13, 1, 9, 4)});
    expectCases(
        {
            {"GET", Route + "1", "", 200, teacher1},
            {"GET", Route + "+01", "", 200, teacher1},
            {"GET", Route + "1?x=2", "", 200, teacher1},
            {"GET", Route + "2", "", 200, list({place(0, 2, 4, 1)})},
            {"GET", Route + "3", "", 200, "[]\n"},
            {"GET", Route + "4", "", 200, list({place(0, 4, 6, 1)})},
            {"HEAD", Route + "1", "", 200, ""},
        },
        {});
}

TEST_F(TeacherRooms, ReadFailuresCarryTheirStatus) {
    expectCases(
        {
            {"GET", Route + "5", "", 404, failure("преподаватель № 5 не найден")},
            {"GET", Route + "0", "", 400, failure(BadTeacherId)},
            {"GET", Route + "-1", "", 400, failure(BadTeacherId)},
            {"GET", Route + "x", "", 400, failure(BadTeacherId)},
            {"GET", Route + "1/", "", 400, failure(BadTeacherId)},
            {"GET", Route, "", 400, failure(BadTeacherId)},
            {"GET", Route + "99999999999999999999", "", 400, failure(BadTeacherId)},
            {"DELETE", Route + "1", "", 405, failure("метод DELETE не поддерживается: только GET, PUT или POST")},
            {"PATCH", Route + "1", "[3]", 405, failure("метод PATCH не поддерживается: только GET, PUT или POST")},
        },
        {});
    EXPECT_EQ(server->call({"DELETE", Route + "1", "", {}}).header("Allow"), "GET, HEAD, PUT, POST");
}

// The teacher's number is the one whole segment after the prefix as sent: an escaped slash is never
// a separator, and the escape of a digit or a letter is that character.
TEST_F(TeacherRooms, AnEscapedSlashIsNeverASeparator) {
    const std::string teacher1 = list({place(11, 1, 5, 1), place(10, 1, 7, 2), place(13, 1, 9, 4)});
    const std::string before = stored();
    expectCases({
        {"GET", "/api/teacherroom/teacher%2F1", "", 400, failure(BadTeacherId)},
        {"GET", "/api/teacherroom/teacher%2f1", "", 400, failure(BadTeacherId)},
        {"GET", "/api/teacherroom%2Fteacher%2F1", "", 400, failure(BadTeacherId)},
        {"PUT", "/api/teacherroom/teacher%2F1", "[3]", 400, failure(BadTeacherId)},
        {"POST", "/api/teacherroom/teacher%2F2", "[3]", 400, failure(BadTeacherId)},
        {"GET", Route + "1%2F", "", 400, failure(BadTeacherId)},
        {"PUT", Route + "1%2F2", "[3]", 400, failure(BadTeacherId)},
        // parts of a segment, or more than one
        {"GET", Route + "1x", "", 400, failure(BadTeacherId)},
        {"PUT", Route + "1/2", "[3]", 400, failure(BadTeacherId)},
        {"GET", Route + "%31", "", 200, teacher1},
        {"GET", "/api/teacherroom/%74eacher/1", "", 200, teacher1},
    });
    EXPECT_EQ(stored(), before) << "nothing was written";
}

TEST_F(TeacherRooms, EveryRequestIsLogged) {
    const std::size_t mark = server->outputMark();
    server->get(Route + "1");
    server->call({"PUT", Route + "2", "[3]", WithToken});
    const std::string console = server->process->outputSince(mark, 2);
    EXPECT_EQ(countMatches(console, "GET.* request from .* to +/api/teacherroom/teacher/1"), 1u) << console;
    EXPECT_EQ(countMatches(console, "PUT.* request from .* to +/api/teacherroom/teacher/2"), 1u) << console;
}

// Longer, shorter, empty: each write leaves the sixteen places of the teacher with exactly the
// list in them, in the same rows (nothing deleted and put back), and answers as a read does.
TEST_F(TeacherRooms, AWriteReplacesTheWholeListInPlace) {
    const Reply first = server->call({"PUT", Route + "2", "[3, 11, 7]", WithToken});
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(placesOf(2), "3,11,7,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // The rows' ids are the database's choice: the reply names the rows it made.
    EXPECT_EQ(first.body,
              list({place(idOfPlace(2, 1), 2, 3, 1), place(idOfPlace(2, 2), 2, 11, 2), place(idOfPlace(2, 3), 2, 7, 3)}));
    const std::string ids = idsOf(2);

    const std::vector<std::pair<std::string, std::string>> steps{
        {"[ 7 ,\n 3 ]", "7,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"[18]", "18,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"[]", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {" [ ] ", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    };
    for (const auto& [body, places] : steps) {
        for (const char* method : {"PUT", "POST"}) {
            const Reply reply = server->call({method, Route + "2", body, WithToken});
            EXPECT_EQ(placesOf(2), places) << method << " " << body;
            EXPECT_EQ(idsOf(2), ids) << method << " " << body << ": rows were replaced, not updated";
            EXPECT_EQ(reply.body, server->get(Route + "2").body) << method << " " << body;
            EXPECT_EQ(reply.status, 200) << method << " " << body;
        }
    }
    // Emptied, the list is the teacher's own room again.
    EXPECT_EQ(server->get(Route + "2").body, list({place(0, 2, 4, 1)}));
    // Teacher 1's and 4's rows are as they were.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', id, id_teacher, id_classroom, preference) "
                                       "ORDER BY id) FROM teacherroom WHERE id_teacher <> 2"),
              "10:1:7:2,11:1:5:1,12:1:0:3,13:1:9:4,20:4:0:1,21:4:0:2");
}

// Rows that already hold a place are updated where they are, and the places the list no longer
// uses are emptied, whatever rows of other teachers there are.
TEST_F(TeacherRooms, AWriteOverExistingRowsKeepsTheirIds) {
    const Reply reply = server->call({"PUT", Route + "1", "[8, 5]", WithToken});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, list({place(11, 1, 8, 1), place(10, 1, 5, 2)}));
    EXPECT_EQ(placesOf(1), "8,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(idsOf(1).substr(0, 12), "11,10,12,13,");
    // sixteen places of teacher 1, and teacher 4's two
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM teacherroom"), "18");
}

TEST_F(TeacherRooms, BadWritesAreRefusedAndStoreNothing) {
    const std::string seventeen = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]";
    const std::vector<Case> cases{
        // not an array of numbers
        {"PUT", Route + "1", "", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "null", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "3", 400, failure(NotAnArray)},
        {"PUT", Route + "1", R"({"rooms":[3]})", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[3", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[3,]", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[,3]", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[3 4]", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[3] x", 400, failure(NotAnArray)},
        {"PUT", Route + "1", "[3][4]", 400, failure(NotAnArray)},
        // elements that are not plain unsigned integers
        {"PUT", Route + "1", R"([3, "5"])", 400, failure(notANumber(2, R"(\"5\")"))},
        {"POST", Route + "1", "[-3]", 400, failure(notANumber(1, "-3"))},
        {"PUT", Route + "1", "[3.0]", 400, failure(notANumber(1, "3.0"))},
        {"PUT", Route + "1", "[1e1]", 400, failure(notANumber(1, "1e1"))},
        {"PUT", Route + "1", "[03]", 400, failure(notANumber(1, "03"))},
        {"PUT", Route + "1", "[true]", 400, failure(notANumber(1, "true"))},
        {"PUT", Route + "1", "[null]", 400, failure(notANumber(1, "null"))},
        {"PUT", Route + "1", "[[3]]", 400, failure(notANumber(1, "[3"))},
        {"PUT", Route + "1", "[18446744073709551616]", 400, failure(notANumber(1, "18446744073709551616"))},
        // a long element is quoted in part, never cut inside a character
        {"PUT", Route + "1", "[" + std::string(23, '1') + "ж]", 400, failure(notANumber(1, std::string(23, '1') + "…"))},
        {"PUT", Route + "1", "[1\xff]", 400, failure(notANumber(1, "1\\ufffd"))},
        // numbers that cannot be a list
        {"PUT", Route + "1", "[0]", 400, failure("номер аудитории должен быть не меньше 1 (элемент 1)")},
        {"PUT", Route + "1", "[3, 5, 3]", 400, failure("аудитория № 3 указана в списке дважды")},
        {"PUT", Route + "1", seventeen, 400, failure("аудиторий в списке 17, можно не больше 16")},
        // what is not there
        {"PUT", Route + "1", "[3, 999, 19]", 404, failure("аудитория № 999 не найдена")},
        {"PUT", Route + "5", "[3]", 404, failure("преподаватель № 5 не найден")},
        {"PUT", Route + "5", "[999]", 404, failure("преподаватель № 5 не найден")},
        {"PUT", Route + "0", "[3]", 400, failure(BadTeacherId)},
        {"POST", Route + "x", "[3]", 400, failure(BadTeacherId)},
    };
    const std::string before = stored();
    expectCases(cases);
    EXPECT_EQ(stored(), before);
}

// The write is one statement: when the database refuses its last row, none of its rows changed.
TEST_F(TeacherRooms, AWriteTheDatabaseRefusesChangesNothing) {
    server->database->exec(
        "CREATE TRIGGER teacherroom_refuses BEFORE UPDATE ON teacherroom FOR EACH ROW "
        "IF NEW.preference = 16 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    // The first write creates the sixteen rows (no UPDATE yet), the second meets the trigger.
    ASSERT_EQ(server->call({"PUT", Route + "2", "[3, 4]", WithToken}).status, 200);
    const std::string before = stored();
    const std::size_t mark = server->outputMark();
    expectReply(server->call({"PUT", Route + "2", "[5]", WithToken}),
                {"PUT", Route + "2", "[5]", 503, failure("список аудиторий не сохранён: база данных недоступна")});
    EXPECT_EQ(stored(), before);
    const std::string console = server->process->outputSince(mark, 2);
    EXPECT_EQ(countMatches(console, "Error:.*refused"), 1u) << console;
}

// Reads cost one statement and writes four (three for an empty list), however long the lists.
TEST_F(TeacherRooms, StatementsPerRequestDoNotGrowWithTheList) {
    const auto statementsOf = [](const Call& call) {
        const std::uint64_t before = counter->statements();
        const Reply reply = server->call(call);
        EXPECT_EQ(reply.status, 200) << call.method << " " << call.target << " " << call.body;
        return counter->statements() - before;
    };
    EXPECT_EQ(statementsOf({"GET", Route + "3", "", {}}), 1u);
    EXPECT_EQ(statementsOf({"GET", Route + "1", "", {}}), 1u);
    EXPECT_EQ(statementsOf({"PUT", Route + "2", "[1]", WithToken}), 4u);
    EXPECT_EQ(statementsOf({"PUT", Route + "2", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]", WithToken}), 4u);
    EXPECT_EQ(statementsOf({"PUT", Route + "2", "[]", WithToken}), 3u);
}

// With the database away, reads and writes say so with 503 and the operator sees why.
class TeacherRoomsWithoutDatabase : public SharedServerTest<TeacherRoomsWithoutDatabase> {
public:
    static constexpr const char* database = "teacher_rooms_away";
    static void SetUpTestSuite() { startServer({{"TIMETABLE_DB_PORT", std::to_string(refusingPort())}}); }
};

TEST_F(TeacherRoomsWithoutDatabase, AnswersUnavailable) {
    for (const Case& c : std::vector<Case>{
             {"GET", Route + "1", "", 503, failure(Unavailable)},
             {"PUT", Route + "1", "[3]", 503, failure(Unavailable)},
             {"PUT", Route + "1", "[]", 503, failure(Unavailable)},
         }) {
        const std::size_t errors = server->logFile("error.log").size();
        expectReply(server->call({c.method, c.target, c.body, WithToken}), c);
        EXPECT_NE(server->logFile("error.log").substr(errors), "") << c.method << " " << c.body;
    }
}

}  // namespace
