// The archive (/api/archive/) over real HTTP against a real database: records put aside and
// restored by kind and id behind the write gate, repeats that change nothing, the failures with
// their statuses, and the records' own lists answering exactly as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

std::string failure(const std::string& text) { return R"({"Error":")" + text + "\"}\n"; }

// One request and what it must answer. The steps of a list share one archive, so a reply depends
// on the steps before it: [2,3] holds only because teacher 2 was put aside first.
struct Step {
    std::string method;
    std::string target;
    Headers headers;
    int status;
    std::string reply;  // empty: not compared
};

class Archive : public SharedServerTest<Archive> {
public:
    static constexpr const char* database = "archive";

protected:
    // The records get fixed ids because paths and expected lists name them by number. The tests
    // count on an empty archive at the start: a reply of [2] after one PUT leaves no room for rows
    // of another test.
    void prepare() override {
        server->database->exec(
            "DELETE FROM archived; DELETE FROM teacher; DELETE FROM classroom;"
            "INSERT INTO teacher (id, name, surname) VALUES (1,'Анна','Ильина'), (2,'Борис','Котов'), (3,'Вера','Орлова');"
            "INSERT INTO classroom (id, name) VALUES (1,'101'), (2,'102')");
    }

    // Sends the steps in order with an empty body. The checks are EXPECTs, so a failed step is
    // reported under its method and path and the rest still run. Errors must be JSON too, the 401
    // replies included.
    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            const Reply reply = server->call({s.method, s.target, "", s.headers});
            const std::string what = s.method + " " + s.target;
            EXPECT_EQ(reply.status, s.status) << what;
            EXPECT_EQ(reply.header("Content-Type"), "application/json") << what;
            if (!s.reply.empty()) {
                EXPECT_EQ(reply.body, s.reply) << what;
            }
        }
    }

    // GROUP_CONCAT over no rows gives NULL, which IFNULL turns into an empty string, so "nothing
    // stored" compares with "". Sorting by kind and id makes the text independent of the order of
    // writing. The time is left out because it differs from run to run.
    static std::string stored() {
        return server->database->scalar(
            "SELECT IFNULL(GROUP_CONCAT(CONCAT_WS(':', kind, id_record, archived, who) ORDER BY kind, id_record), '') "
            "FROM archived");
    }
};

TEST_F(Archive, ArchivesListsAndRestores) {
    const Headers none{};
    run({
        {"GET", "/api/archive/", none, 200, "[]\n"},
        {"GET", "/api/archive/teacher/", none, 200, "[]\n"},
        {"PUT", "/api/archive/teacher/2", WithToken, 200, "[2]\n"},
        {"PUT", "/api/archive/teacher/2", WithToken, 200, "[2]\n"},  // twice is fine
        {"PUT", "/api/archive/teacher/3", WithToken, 200, "[2,3]\n"},
        {"PUT", "/api/archive/classroom/1", WithToken, 200, "[1]\n"},
        {"GET", "/api/archive/teacher/", none, 200, "[2,3]\n"},
        {"GET", "/api/archive/teacher", none, 200, "[2,3]\n"},
        {"GET", "/api/archive/classroom/", none, 200, "[1]\n"},
        {"GET", "/api/archive/group/", none, 200, "[]\n"},
        {"DELETE", "/api/archive/teacher/2", WithToken, 200, "[3]\n"},
        {"DELETE", "/api/archive/teacher/2", WithToken, 200, "[3]\n"},  // twice is fine
        {"DELETE", "/api/archive/teacher/1", WithToken, 200, "[3]\n"},  // never archived
        {"GET", "/api/archive/teacher/", none, 200, "[3]\n"},
    });
    // The row of a restored record stays, its flag cleared: nothing is deleted.
    EXPECT_EQ(stored(), "classroom:1:1:tests,teacher:2:0:tests,teacher:3:1:tests");

    // The full list holds records whose flag is set, so teacher 2, restored above, must be missing
    // from it although its row is still stored.
    const Reply all = server->get("/api/archive/");
    EXPECT_EQ(all.status, 200);
    EXPECT_TRUE(all.body.starts_with(R"([{"Kind":"classroom","ID":1,"When":")")) << all.body;
    // The times cannot be predicted, so only the text between them is matched. Teacher 3 following
    // directly on a "Who" shows that no teacher 2 stands between it and the record before.
    EXPECT_NE(all.body.find(R"("Who":"tests"},{"Kind":"teacher","ID":3,"When":")"), std::string::npos) << all.body;

    // Archived again after a restore, the record is archived anew.
    run({{"PUT", "/api/archive/teacher/2", WithToken, 200, "[2,3]\n"}});
    // The flag of teacher 2 went from 0 back to 1 in the same row; a second row would show as
    // another teacher:2 entry.
    EXPECT_EQ(stored(), "classroom:1:1:tests,teacher:2:1:tests,teacher:3:1:tests");
}

TEST_F(Archive, TheRecordsOwnListsAnswerAsBefore) {
    // Both replies are taken before the PUT and compared whole afterwards, so a dropped record, a
    // new field or a changed order would show.
    const std::string before = server->get("/api/teacher/").body;
    const std::string one = server->get("/api/teacher/2").body;
    run({{"PUT", "/api/archive/teacher/2", WithToken, 200, "[2]\n"}});
    EXPECT_EQ(server->get("/api/teacher/").body, before);
    EXPECT_EQ(server->get("/api/teacher/2").body, one);
}

TEST_F(Archive, RefusalsCarryTheirStatusAndStoreNothing) {
    const Headers none{};
    const Headers wrong{{"Authorization", "Bearer not-the-token"}};
    // An id that is zero, not a number or followed by a further segment gets this same text: 0, x
    // and 1/2 below.
    const std::string badId = failure("номер записи в пути должен быть целым числом не меньше 1");
    run({
        {"GET", "/api/archive/lecturer/", none, 404, failure("нет такого вида записей: «lecturer»")},
        {"PUT", "/api/archive/lecturer/1", WithToken, 404, failure("нет такого вида записей: «lecturer»")},
        {"PUT", "/api/archive/teacher/9", WithToken, 404, failure("запись № 9 не найдена")},
        {"PUT", "/api/archive/teacher/0", WithToken, 400, badId},
        {"PUT", "/api/archive/teacher/x", WithToken, 400, badId},
        {"PUT", "/api/archive/teacher/1/2", WithToken, 400, badId},
        {"GET", "/api/archive/teacher/1", none, 405, failure("метод GET не поддерживается: только PUT, DELETE")},
        {"POST", "/api/archive/", WithToken, 405, failure("метод POST не поддерживается: только GET, HEAD")},
        {"PUT", "/api/archive/teacher/", WithToken, 405, failure("метод PUT не поддерживается: только GET, HEAD")},
        {"PUT", "/api/archive/teacher/1", none, 401, ""},
        {"PUT", "/api/archive/teacher/1", wrong, 401, ""},
        {"DELETE", "/api/archive/teacher/1", none, 401, ""},
    });
    EXPECT_EQ(stored(), "");
    // The 401 steps above leave their body uncompared, so the full form of that refusal is checked
    // here, once without a token and once with a wrong one.
    expectUnauthorized(server->call({"PUT", "/api/archive/teacher/1", "", {}}), "PUT without a token");
    expectUnauthorized(server->call({"DELETE", "/api/archive/teacher/1", "", wrong}), "DELETE with a wrong token");
    EXPECT_EQ(server->call({"GET", "/api/archive/teacher/1", "", {}}).header("Allow"), "PUT, DELETE");
}

// The path is read in whole segments as sent: an escaped slash is never a separator, so no path
// below reaches a record but the last, whose escapes stand for letters and digits.
TEST_F(Archive, AnEscapedSlashIsNeverASeparator) {
    const std::string badId = failure("номер записи в пути должен быть целым числом не меньше 1");
    // teacher%2F2 is a single segment, so the request is taken as one for a kind's list. The
    // method is judged before the kind is looked up: PUT gets this 405, while GET gets a 404
    // naming «teacher/2».
    const std::string kindList = failure("метод PUT не поддерживается: только GET, HEAD");
    run({
        {"PUT", "/api/archive/teacher%2F2", WithToken, 405, kindList},
        {"PUT", "/api/archive/teacher%2f2", WithToken, 405, kindList},
        {"DELETE", "/api/archive/teacher%2F2", WithToken, 405, failure("метод DELETE не поддерживается: только GET, HEAD")},
        {"GET", "/api/archive/teacher%2F2", {}, 404, failure("нет такого вида записей: «teacher/2»")},
        {"PUT", "/api/archive%2Fteacher/2", WithToken, 404,
         failure(R"(нет такого адреса: /api/archive/, /api/archive/\u003cвид\u003e/, /api/archive/\u003cвид\u003e/\u003cID\u003e)")},
        {"PUT", "/api/archive/teacher/2%2F3", WithToken, 400, badId},
        {"PUT", "/api/archive/teacher/2%2F", WithToken, 400, badId},
        // parts of a segment
        {"PUT", "/api/archive/teacherX/2", WithToken, 404, failure("нет такого вида записей: «teacherX»")},
        {"PUT", "/api/archive/teacher/2x", WithToken, 400, badId},
    });
    EXPECT_EQ(stored(), "") << "nothing was archived";
    // %74 is t and %32 is 2, so this is /api/archive/teacher/2. It shows that escapes are decoded
    // within a segment, and that the refusals above were due to the slash.
    run({{"PUT", "/api/archive/%74eacher/%32", WithToken, 200, "[2]\n"}});
    EXPECT_EQ(stored(), "teacher:2:1:tests");
}

}  // namespace
