// The six resources that share the teacher's dispatch (attestations, bell schedule, specialties,
// study plans, subjects of a plan, subject types), over real HTTP against a real database: each
// member's bound, texts and list logging, and its writes.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// One body answers three refusals: an id that does not parse, a negative id and an id beyond a
// member's bound. The reply cannot tell them apart; the logging test does so in part, as only the
// first leaves a console line.
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotSupported = "{\"Error\":\"This method is not supported\"}\n";
// Expected from specialties alone. The other five members answer NotSupported when a usable id
// comes with a method word they do not take.
const std::string NotGet = "{\"Error\":\"It is not GET method\"}\n";

// Wraps a text in the exact body a successful write sends, newline included: "updated Lesson"
// becomes {"Result":"updated Lesson"} and a line end. The text goes in unescaped, so it must hold
// no quote or backslash.
std::string result(const std::string& text) { return "{\"Result\":\"" + text + "\"}\n"; }
std::string error(const std::string& text) { return "{\"Error\":\"" + text + "\"}\n"; }

// The tests count on prepare() having put the tables back: one deletes the rows of `lesson` and
// `specialty`, another adds and changes rows, and a third expects the original ones. A test may
// therefore leave its changes behind, but must not build on another test's rows.
class StandardResources : public SharedServerTest<StandardResources> {
public:
    static constexpr const char* database = "h1_standard";

protected:
    // Row counts differ per table (2, 3, 2, 3, 2, 3) and `teacher` is empty, so a bound taken
    // from the wrong table shows.
    void prepare() override {
        // DELETE leaves the AUTO_INCREMENT counter where it was, so it is reset as well; the
        // explicit ids inserted next then move it to the highest id + 1. The write test needs
        // this: a new lesson must get id 4 and a new subject of a plan id 3. The INSERTs name no
        // columns, so their values follow the column order of the schema.
        server->database->exec(
            "DELETE FROM teacher;"
            "DELETE FROM attestation; ALTER TABLE attestation AUTO_INCREMENT = 1;"
            "INSERT INTO attestation VALUES (1,'Экзамен','Экз'), (2,'Зачёт','Зач');"
            "DELETE FROM lesson; ALTER TABLE lesson AUTO_INCREMENT = 1;"
            "INSERT INTO lesson VALUES (1,'8:30','10:00'), (2,'10:10','11:40'), (3,'12:10','13:40');"
            "DELETE FROM specialty; ALTER TABLE specialty AUTO_INCREMENT = 1;"
            "INSERT INTO specialty VALUES (1,'09.02.07','Информационные системы',4), (2,'40.02.01','Право',3);"
            "DELETE FROM studyplan; ALTER TABLE studyplan AUTO_INCREMENT = 1;"
            "INSERT INTO studyplan VALUES (1,1), (2,2), (3,1);"
            "DELETE FROM subjectofplan; ALTER TABLE subjectofplan AUTO_INCREMENT = 1;"
            "INSERT INTO subjectofplan VALUES (1,1,10,120), (2,1,11,80);"
            "DELETE FROM subjecttype; ALTER TABLE subjecttype AUTO_INCREMENT = 1;"
            "INSERT INTO subjecttype VALUES (1,'Лекция'), (2,'Практика'), (3,'Лабораторная')");
    }
};

// For a bounded member with n rows, ids up to n + 1 reach the lookup, and one without a row
// answers a record of zero values. With two attestations, id 3 gives that empty record and id 4
// the strconv error. Members without an upper bound give the empty record even for id 100000, but
// still refuse negative ids.
TEST_F(StandardResources, ReadsBoundsAndMethodWords) {
    // The line end stands in an ordinary literal joined to the raw one, because inside R"(...)" a
    // \n would be two characters, a backslash and an n.
    const std::string attestation2 = R"({"ID":2,"Name":"Зачёт","Shortname":"Зач"})" "\n";
    // Expected for both "2" and "+002": the id parse accepts a plus sign and leading zeros, so the
    // two targets name the same row.
    const std::string specialty2 = R"({"ID":2,"Code":"40.02.01","Name":"Право","IDDuration":3})" "\n";
    // The id is judged before the method. DELETE on specialty -3 gives the strconv error, while
    // DELETE on 100000 passes the id check and only then gets the text about the method. With no
    // id in the path, the members differ: a bell schedule DELETE still enters the list operation
    // and gets an empty body, but a specialty DELETE has its empty id parsed and refused. Method
    // words are case-sensitive, so "get" is not "GET".
    const std::vector<JsonReplyCase> cases = {
        // attestations: bound 2 + 1; "POST" is just another method word there
        {"GET", "/api/attestation/2", attestation2},
        {"GET", "/api/attestation/3", R"({"ID":0,"Name":"","Shortname":""})" "\n"},
        {"GET", "/api/attestation/4", StrconvError},
        {"POST", "/api/attestation/", ""},
        {"POST", "/api/attestation/1", NotSupported},
        {"POST", "/api/attestation/x", StrconvError},
        {"POST", "/api/attestation/4", StrconvError},
        {"get", "/api/attestation/2", NotSupported},
        {"GET", "/api/attestation/",
         "[" R"({"ID":1,"Name":"Экзамен","Shortname":"Экз"},)" R"({"ID":2,"Name":"Зачёт","Shortname":"Зач"})" "]\n"},

        // bell schedule: bound 3 + 1
        {"GET", "/api/bellschedule/",
         "[" R"({"ID":1,"Timestart":"8:30","Timeend":"10:00"},{"ID":2,"Timestart":"10:10","Timeend":"11:40"},)"
         R"({"ID":3,"Timestart":"12:10","Timeend":"13:40"})" "]\n"},
        {"GET", "/api/bellschedule/2", R"({"ID":2,"Timestart":"10:10","Timeend":"11:40"})" "\n"},
        {"GET", "/api/bellschedule/4", R"({"ID":0,"Timestart":"","Timeend":""})" "\n"},
        {"GET", "/api/bellschedule/5", StrconvError},
        {"GET", "/api/bellschedule/-1", StrconvError},
        {"PUT", "/api/bellschedule/2", NotSupported},
        {"DELETE", "/api/bellschedule/", ""},

        // specialties: no upper bound, their own unsupported text, only "GET" lists
        {"GET", "/api/specialty/",
         "[" R"({"ID":1,"Code":"09.02.07","Name":"Информационные системы","IDDuration":4},)"
         R"({"ID":2,"Code":"40.02.01","Name":"Право","IDDuration":3})" "]\n"},
        {"GET", "/api/specialty/2", specialty2},
        {"GET", "/api/specialty/+002", specialty2},
        {"GET", "/api/specialty/100000", R"({"ID":0,"Code":"","Name":"","IDDuration":0})" "\n"},
        {"GET", "/api/specialty/-3", StrconvError},
        {"GET", "/api/specialty/x", StrconvError},
        {"PUT", "/api/specialty/2", NotGet},
        {"DELETE", "/api/specialty/100000", NotGet},
        {"DELETE", "/api/specialty/-3", StrconvError},
        {"DELETE", "/api/specialty/", StrconvError},
        {"get", "/api/specialty/", StrconvError},

        // study plans: bound 3 + 1
        {"GET", "/api/studyplan/", R"([{"ID":1,"IDSpecialty":1},{"ID":2,"IDSpecialty":2},{"ID":3,"IDSpecialty":1}])" "\n"},
        {"GET", "/api/studyplan/3", R"({"ID":3,"IDSpecialty":1})" "\n"},
        {"GET", "/api/studyplan/4", R"({"ID":0,"IDSpecialty":0})" "\n"},
        {"GET", "/api/studyplan/5", StrconvError},
        {"DELETE", "/api/studyplan/1", NotSupported},

        // subjects of a plan: no upper bound, the unstored fields never sent
        {"GET", "/api/subjectofplan/",
         R"([{"ID":1,"IDPlan":1,"IDSubject":10,"Hoursquantitytotal":120},)"
         R"({"ID":2,"IDPlan":1,"IDSubject":11,"Hoursquantitytotal":80}])" "\n"},
        {"GET", "/api/subjectofplan/2", R"({"ID":2,"IDPlan":1,"IDSubject":11,"Hoursquantitytotal":80})" "\n"},
        {"GET", "/api/subjectofplan/100000", R"({"ID":0,"IDPlan":0,"IDSubject":0,"Hoursquantitytotal":0})" "\n"},
        {"GET", "/api/subjectofplan/-1", StrconvError},
        {"DELETE", "/api/subjectofplan/100000", NotSupported},

        // subject types: bound 3 + 1
        {"GET", "/api/subjecttype/1", R"({"ID":1,"Name":"Лекция"})" "\n"},
        {"GET", "/api/subjecttype/4", R"({"ID":0,"Name":""})" "\n"},
        {"GET", "/api/subjecttype/5", StrconvError},
        {"GET", "/api/subjecttype/1/", StrconvError},
        {"Get", "/api/subjecttype/1", NotSupported},
    };
    expectJsonReplies(*server, cases);
}

TEST_F(StandardResources, EmptyTablesListAsEmptyArrays) {
    // One table belongs to a bounded member and the other to an unbounded one, so both kinds of
    // list are seen without rows.
    server->database->exec("DELETE FROM lesson; DELETE FROM specialty");
    // A list without rows must still be a JSON array, not null or an empty body, which is what a
    // list request with another method gets.
    EXPECT_EQ(server->get("/api/bellschedule/").body, "[]\n");
    EXPECT_EQ(server->get("/api/specialty/").body, "[]\n");
    // an empty table still lets id 1 (count + 1) through
    EXPECT_EQ(server->get("/api/bellschedule/1").body, R"({"ID":0,"Timestart":"","Timeend":""})" "\n");
}

// Each request is judged only by what it adds: the log size and console position are noted first,
// and just the text after them is searched. Earlier requests to the same shared server therefore
// do not disturb the counts.
TEST_F(StandardResources, ListLoggingAndParseFailureLines) {
    const struct {
        const char* method;
        const char* target;
        std::size_t apiLogLines;  // entries of the API log for this request
        bool parseLine;           // a console line about an id that does not parse
    } cases[] = {
        {"POST", "/api/attestation/", 2, false},   // the list operation logs again, then sends nothing
        {"GET", "/api/studyplan/", 2, false},
        {"GET", "/api/subjectofplan/", 2, false},  // no upper bound, yet the list logs again
        {"DELETE", "/api/subjecttype/", 2, false},
        {"GET", "/api/specialty/", 1, false},      // specialty's list logs once
        {"DELETE", "/api/specialty/", 1, true},    // ... and other methods fail the id parse
        {"GET", "/api/subjectofplan/y", 1, true},
        {"GET", "/api/subjectofplan/-1", 1, false},  // below 0 is refused without a line
        {"GET", "/api/bellschedule/9", 1, false},    // so is an id beyond the bound
    };
    // Both marks have to be taken before the call, or lines the server writes while answering
    // could fall in front of them and be missed.
    for (const auto& c : cases) {
        const std::size_t logMark = server->logFile("Requests_API.log").size();
        const std::size_t mark = server->outputMark();
        server->call({c.method, c.target, {}, {}});
        // The number of console lines asked for counts each API log entry as a console line too,
        // plus one for a failed parse. DELETE on the specialty list gives 1 + 1 = 2, and POST on
        // the attestation list 2 + 0 = 2.
        const std::string console = server->process->outputSince(mark, c.apiLogLines + (c.parseLine ? 1 : 0));
        const std::string log = server->logFile("Requests_API.log").substr(logMark);
        // This is a regular expression, hence the escaped bracket and dots, and \d+ for the
        // client's port, which changes from connection to connection. The target is inserted as it
        // is, which works while it holds no special characters such as "+" or "?". The closing
        // newline keeps a list target from matching a longer one that begins with it.
        const std::string line = std::string("\\] ") + c.method + " request from 127\\.0\\.0\\.1:\\d+ to " + c.target + "\n";
        EXPECT_EQ(countMatches(log, line), c.apiLogLines) << c.method << " " << c.target << "\n" << log;
        // The quoted id may be empty, so the pattern uses * and not +: DELETE on "/api/specialty/"
        // fails on an id of no characters.
        EXPECT_EQ(countMatches(console, "parsing id \"[^\"]*\": invalid syntax\n"), c.parseLine ? 1u : 0u)
            << c.method << " " << c.target << "\n" << console;
    }
}

// The order of the cases matters: the updates of subject type 4 need the row that the first
// subject type POST creates. The row to update is chosen by the ID in the body, not by the path:
// UPDATE on "/api/bellschedule/9" changes lesson 1. Fields left out keep their stored values, and
// the key "name" is taken for "Name". The texts differ in wording and capitals between members
// ("added new Specialty", but "updated specialty") and are compared as they stand.
TEST_F(StandardResources, CreatesAndUpdatesAnswerEachMembersTexts) {
    const std::vector<WriteCase> cases = {
        {"PATCH", "/api/attestation/", R"({"ID":2,"Shortname":"З"})", result("updated Attestation")},
        {"UPDATE", "/api/attestation/", R"({"ID":"2"})", error("error update Attestation")},

        {"POST", "/api/bellschedule/", R"({"Timestart":"14:00","Timeend":"15:30"})", result("added new Lesson")},
        {"POST", "/api/bellschedule/", "", error("error add new Lesson")},
        {"POST", "/api/bellschedule/", R"({"ID":1})", error("error add new Lesson")},  // duplicate id
        {"UPDATE", "/api/bellschedule/9", R"({"ID":1,"Timeend":"10:05"})", result("updated Lesson")},
        {"PATCH", "/api/bellschedule/", "[]", error("error update Lesson")},

        {"POST", "/api/specialty/", R"({"ID":7,"Code":"38.02.01","Name":"Экономика"})", result("added new Specialty")},
        {"POST", "/api/specialty/", R"({"ID":2})", error("error add new Specialty")},
        {"POST", "/api/specialty/", R"({"IDDuration":-1})", error("error add new Specialty")},
        {"PATCH", "/api/specialty/", R"({"ID":2,"Code":"40.02.04"})", result("updated specialty")},
        {"PATCH", "/api/specialty/", R"({"Code":7})", error("error update specialty")},

        {"POST", "/api/studyplan/", R"({"IDSpecialty":2})", result("added new StudyPlan")},
        {"POST", "/api/studyplan/", R"({"ID":3})", error("error add new StudyPlan")},
        {"POST", "/api/studyplan/", "{", error("error add new StudyPlan")},
        {"PATCH", "/api/studyplan/", R"({"ID":3,"IDSpecialty":2})", result("updated StudyPlan")},
        {"PATCH", "/api/studyplan/", R"({"ID":1.5})", error("error update StudyPlan")},

        {"POST", "/api/subjectofplan/", R"({"IDPlan":2,"IDSubject":12,"Hoursquantitytotal":36,"idepentwork":5,"consulthours":2})",
         result("added new Subjectofplan")},
        {"POST", "/api/subjectofplan/", R"({"ID":1})", error("error add new Subjectofplan")},
        {"POST", "/api/subjectofplan/", "true", error("error add new Subjectofplan")},
        {"PATCH", "/api/subjectofplan/", R"({"ID":2,"Hoursquantitytotal":90,"consulthours":4})", result("updated Subjectofplan")},
        {"UPDATE", "/api/subjectofplan/", "", error("error update Subjectofplan")},

        {"POST", "/api/subjecttype/", R"({"name":"Семинар"})", result("added new Subjecttype")},
        {"POST", "/api/subjecttype/", R"({"ID":1,"Name":"Дубль"})", error("error add new Subjecttype")},
        {"POST", "/api/subjecttype/", R"({"Name":null,"ID":1e1})", error("error add new Subjecttype")},
        {"PATCH", "/api/subjecttype/", R"({"ID":4,"Name":"Семинар-практикум"})", result("updated subjecttype")},
        {"PATCH", "/api/subjecttype/", R"({"ID":4,"Name":false})", error("error update subjecttype")},
    };
    // Noted before the writes, so that errors logged earlier are left out of the duplicate count
    // below.
    const std::size_t errorMark = server->logFile("error.log").size();
    expectWriteReplies(*server, cases);

    // Replies alone do not prove what was stored, so each table is folded into one string: columns
    // joined by "|", rows by commas, in id order. This also shows that refused writes left no row.
    // Specialty 7 ends in 0 because its POST gave no IDDuration. CONCAT_WS skips NULL, so a NULL
    // column would show as a missing part, not an empty one.
    const struct {
        const char* query;
        const char* expected;
    } stored[] = {
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, shortname) ORDER BY id) FROM attestation", "1|Экзамен|Экз,2|Зачёт|З"},
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, timestart, timeend) ORDER BY id) FROM lesson",
         "1|8:30|10:05,2|10:10|11:40,3|12:10|13:40,4|14:00|15:30"},
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, code, name, id_duration) ORDER BY id) FROM specialty",
         "1|09.02.07|Информационные системы|4,2|40.02.04|Право|3,7|38.02.01|Экономика|0"},
        // the specialty update touched no study plan
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, id_specialty) ORDER BY id) FROM studyplan", "1|1,2|2,3|2,4|2"},
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, id_plan, id_subject, hoursquantitytotal) ORDER BY id) FROM subjectofplan",
         "1|1|10|120,2|1|11|90,3|2|12|36"},
        {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, name) ORDER BY id) FROM subjecttype",
         "1|Лекция,2|Практика,3|Лабораторная,4|Семинар-практикум"},
    };
    for (const auto& s : stored) EXPECT_EQ(server->database->scalar(s.query), s.expected) << s.query;

    // the five refused duplicates reached the operator as errors
    const std::string errors = server->logFile("error.log").substr(errorMark);
    // The five are lesson 1, specialty 2, study plan 3, subject of a plan 1 and subject type 1.
    // The other refused writes must not add to this count: the subject type with ID 1e1, for
    // example, is turned down without being a duplicate.
    EXPECT_EQ(countMatches(errors, "Duplicate entry"), 5u) << errors;
    // Row 3 was created with idepentwork 5 and consulthours 2. The POST was accepted, yet neither
    // field comes back when the row is read.
    EXPECT_EQ(server->get("/api/subjectofplan/3").body,
              R"({"ID":3,"IDPlan":2,"IDSubject":12,"Hoursquantitytotal":36})" "\n");
}

}  // namespace
