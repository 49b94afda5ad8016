// The teaching load (/api/subjectofgroup/: a subject taught to one group by one teacher in one
// semester, with its hours), one group's and one teacher's load (/api/subjectofgroup/group/<id>,
// /api/subjectofgroup/teacher/<id>), over real HTTP
// against a real database.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";

std::string result(const std::string& text) { return "{\"Result\":\"" + text + "\"}\n"; }
std::string error(const std::string& text) { return "{\"Error\":\"" + text + "\"}\n"; }

// The columns the office may leave empty (null) for the generator to derive.
const std::string Derived =
    R"("Lessonsperweek":null,"Theorylessons":null,"Practicelessons":null,"IDSecondteacher":null,"Iscomputerpractice":null)";

std::string row(int id, int subject, int group, int teacher, int semester, int attestation, int hours,
                const std::string& overrides = Derived) {
    return R"({"ID":)" + std::to_string(id) + R"(,"IDSubject":)" + std::to_string(subject) + R"(,"IDGroup":)" +
           std::to_string(group) + R"(,"IDTeacher":)" + std::to_string(teacher) + R"(,"IDSemester":)" +
           std::to_string(semester) + R"(,"IDAttestation":)" + std::to_string(attestation) +
           R"(,"Hoursquantity":)" + std::to_string(hours) + "," + overrides + "}";
}

// A stored 0 and false stay values of their own, not the empty (derived) ones.
const std::string SetByHand =
    R"("Lessonsperweek":0,"Theorylessons":5,"Practicelessons":7,"IDSecondteacher":9,"Iscomputerpractice":false)";

class TeachingLoad : public SharedServerTest<TeachingLoad> {
public:
    static constexpr const char* database = "h1_teaching_load";

protected:
    // Three rows, two of them for group 2, so that the bound (3 + 1) and the group's filter show.
    void prepare() override {
        server->database->exec(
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
        {"DELETE", "/api/subjectofgroup/1", NotSupported},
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
        {"POST", "/api/subjectofgroup/", R"({"ID":1})", error("error add new Subjectofgroup")},
        {"POST", "/api/subjectofgroup/", R"({"Hoursquantity":-2})", error("error add new Subjectofgroup")},
        {"PATCH", "/api/subjectofgroup/", R"({"ID":2,"Hoursquantity":40})", result("updated Subjectofgroup")},
        // A partial update writes a nullable field that carries a value, 0 included, and leaves
        // the ones it does not carry (or carries as null) as they are.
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
              "1,2,3|2|0|7|9|0,4,5|0|1");
}

}  // namespace
