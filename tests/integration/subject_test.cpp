// Subjects over real HTTP against a real database: the subject route's own dispatch (method
// first, a missing subject told to the client, no bound), its writes, and the
// subjects of one module.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// Drives the subject route of a running server in three ways: a table of reads with their expected
// replies, the lines that single requests leave on the console and in two log files, and writes
// followed by a direct query of the table. The expected texts include the newline that ends a
// reply, and the four subjects below mirror the rows that prepare() inserts, so the two must be
// changed together. Row ids matter too: the write test expects generated ids to continue from
// those four rows.
const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
const std::string NotGet = "{\"Error\":\"It is not GET method\"}\n";
const std::string Missing = "{\"Error\":\"error getting subject\"}\n";

// Each record stands without a final newline, so a test can join several into a list or add "\n"
// for a single reply. The last two numbers follow the column order of the INSERT: (2,...,1,2) is
// module 1 and IDStype 2.
const std::string Maths = R"({"ID":1,"Name":"Математика","Shortname":"Мат","ID_professionalmodule":1,"IDStype":1})";
const std::string Physics = R"({"ID":2,"Name":"Физика","Shortname":"Физ","ID_professionalmodule":1,"IDStype":2})";
const std::string History = R"({"ID":3,"Name":"История","Shortname":"Ист","ID_professionalmodule":2,"IDStype":1})";
const std::string Coding = R"({"ID":4,"Name":"Программирование","Shortname":"Прог","ID_professionalmodule":3,"IDStype":2})";

class SubjectResource : public SharedServerTest<SubjectResource> {
public:
    static constexpr const char* database = "h1_subject";

protected:
    // DELETE alone leaves the AUTO_INCREMENT counter where earlier inserts took it, so the counter
    // is reset as well. With ids 1 to 4 inserted, the next generated id is 5, which
    // CreateAndUpdate expects for its first subject.
    void prepare() override {
        server->database->exec(
            "DELETE FROM subject; ALTER TABLE subject AUTO_INCREMENT = 1;"
            "INSERT INTO subject VALUES (1,'Математика','Мат',1,1), (2,'Физика','Физ',1,2),"
            " (3,'История','Ист',2,1), (4,'Программирование','Прог',3,2)");
    }
};

// 9223372036854775807 is the largest signed 64-bit value: it parses and finds no row, while one
// more no longer parses. The two id routes differ for negatives: subject -1 is looked up and
// reported missing, module -1 is refused like text, and module 0 is an ordinary module with no
// subjects.
TEST_F(SubjectResource, ReadsListsAndMethodWords) {
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/subject/", "[" + Maths + "," + Physics + "," + History + "," + Coding + "]\n"},
        {"GET", "/api/subject/2", Physics + "\n"},
        {"GET", "/api/subject/+0004", Coding + "\n"},
        {"GET", "/api/subject/7", Missing},
        {"GET", "/api/subject/0", Missing},
        {"GET", "/api/subject/-1", Missing},
        {"GET", "/api/subject/9223372036854775807", Missing},  // no bound: any id is looked up
        {"GET", "/api/subject/x", StrconvError},
        {"GET", "/api/subject/2/", StrconvError},
        {"GET", "/api/subject/9223372036854775808", StrconvError},
        {"DELETE", "/api/subject/7", NotGet},
        {"PUT", "/api/subject/7", NotGet},
        {"DELETE", "/api/subject/x", NotGet},  // the method is decided before the id is read
        {"get", "/api/subject/2", NotGet},
        {"DELETE", "/api/subject/", ""},
        {"get", "/api/subject/", ""},

        // the subjects of one module
        {"GET", "/api/subject/module/1", "[" + Maths + "," + Physics + "]\n"},
        {"GET", "/api/subject/module/003", "[" + Coding + "]\n"},
        {"GET", "/api/subject/module/9", "[]\n"},
        {"GET", "/api/subject/module/0", "[]\n"},
        {"GET", "/api/subject/module/-1", StrconvError},
        {"GET", "/api/subject/module/x", StrconvError},
        {"GET", "/api/subject/module/1/", StrconvError},
        {"GET", "/api/subject/module/", StrconvError},
        {"POST", "/api/subject/module/3", ""},
        {"get", "/api/subject/module/3", ""},
    };
    expectJsonReplies(*server, cases);
    // Comes after the table of cases, which needs all four rows. Without rows both lists must
    // still be an empty JSON array, not null and not an empty body.
    server->database->exec("DELETE FROM subject");
    EXPECT_EQ(server->get("/api/subject/").body, "[]\n");
    EXPECT_EQ(server->get("/api/subject/module/1").body, "[]\n");
}

// A module id of -2 and one of x get the same kind of reply, but only x leaves a parse line,
// because -2 is a valid number that is refused later.
TEST_F(SubjectResource, WhatTheOperatorSees) {
    const struct {
        const char* method;
        const char* target;
        bool errorEntry;        // an id that does not parse is an error (console and error log)
        bool consoleParseLine;  // ... or only a plain console line
    } cases[] = {
        {"GET", "/api/subject/", false, false},
        {"DELETE", "/api/subject/", false, false},
        {"GET", "/api/subject/7", false, false},
        {"GET", "/api/subject/x", true, false},
        {"POST", "/api/subject/module/3", false, false},
        {"GET", "/api/subject/module/x", false, true},
        {"GET", "/api/subject/module/-2", false, false},
    };
    for (const auto& c : cases) {
        // The files grow with each request, so their sizes are taken first and substr() below
        // keeps only what this request added. Without the marks, lines from earlier cases would be
        // counted again.
        const std::size_t logMark = server->logFile("Requests_API.log").size();
        const std::size_t errorMark = server->logFile("error.log").size();
        const std::size_t mark = server->outputMark();
        server->call({c.method, c.target, {}, {}});
        // One line is expected for the request and one more if the id does not parse, so
        // /api/subject/x gives 2. The inner parentheses are needed: + binds tighter than || and
        // ?:, and without them the result would be 1 for every case.
        const std::string console = server->process->outputSince(mark, 1 + (c.errorEntry || c.consoleParseLine ? 1 : 0));
        const std::string log = server->logFile("Requests_API.log").substr(logMark);
        const std::string errors = server->logFile("error.log").substr(errorMark);
        const std::string what = std::string(c.method) + " " + c.target + "\n" + console;
        // every request is logged once: these lists write no second line
        EXPECT_EQ(countMatches(log, std::string(" request from 127\\.0\\.0\\.1:\\d+ to ") + c.target + "\n"), 1u) << what;
        EXPECT_EQ(countMatches(errors, R"(\[\d\d:\d\d\] Error:parsing id "x": invalid syntax\n)"), c.errorEntry ? 1u : 0u)
            << what << errors;
        // The coloured prefix tells an error entry from a plain parse line. The next check leaves
        // the prefix out, so it matches both forms and has to accept either flag.
        EXPECT_EQ(countMatches(console, "\x1b\\[31m Error: \x1b\\[0m parsing id"), c.errorEntry ? 1u : 0u) << what;
        EXPECT_EQ(countMatches(console, "parsing id \"x\": invalid syntax\n"), c.errorEntry || c.consoleParseLine ? 1u : 0u)
            << what;
    }
}

// The path id has no effect on writes: a POST to /77 gets id 5, and a PATCH to /1 with ID 4
// changes row 4. Order counts, since the POST without an id must come before the one with id 20,
// or its generated id would be 21. An update of the absent id 99 is still answered as a success.
TEST_F(SubjectResource, CreateAndUpdate) {
    const std::vector<WriteCase> cases = {
        {"POST", "/api/subject/77", R"({"Name":"Химия","Shortname":"Хим","ID_professionalmodule":2,"IDStype":1})",
         "{\"Result\":\"added new Subject\"}\n"},
        {"POST", "/api/subject/", R"({"id":20,"id_professionalmodule":3})", "{\"Result\":\"added new Subject\"}\n"},
        {"POST", "/api/subject/", "", "{\"Error\":\"error add new Subject\"}\n"},
        {"POST", "/api/subject/", R"({"IDStype":"2"})", "{\"Error\":\"error add new Subject\"}\n"},
        {"POST", "/api/subject/", R"({"ID":2,"Name":"Дубль"})", "{\"Error\":\"error add new Subject\"}\n"},
        {"PATCH", "/api/subject/1", R"({"ID":4,"Shortname":"ПР"})", "{\"Result\":\"updated subject\"}\n"},
        {"UPDATE", "/api/subject/", R"({"ID":3,"ID_professionalmodule":5,"IDStype":3,"Name":""})",
         "{\"Result\":\"updated subject\"}\n"},
        {"PATCH", "/api/subject/", R"({"ID":99,"Name":"Никто"})", "{\"Result\":\"updated subject\"}\n"},
        {"PATCH", "/api/subject/", R"({"ID":1,"Name":["Массив"]})", "{\"Error\":\"error update subject\"}\n"},
    };
    const std::size_t errorMark = server->logFile("error.log").size();
    expectWriteReplies(*server, cases);
    // CONCAT_WS skips NULL but keeps empty strings. "20|||3|0" therefore shows that the omitted
    // name and shortname were stored as empty text; as NULLs they would give "20|3|0".
    const auto rows = server->database->rows(
        "SELECT CONCAT_WS('|', id, name, shortname, id_professionalmodule, id_stype) FROM subject ORDER BY id");
    std::vector<std::string> stored;
    for (const auto& row : rows) stored.push_back(row[0]);
    EXPECT_EQ(stored, (std::vector<std::string>{"1|Математика|Мат|1|1", "2|Физика|Физ|1|2", "3|История|Ист|5|3",
                                                "4|Программирование|ПР|3|2", "5|Химия|Хим|2|1", "20|||3|0"}));
    // the refused duplicate and the body that did not decode are errors in the log
    const std::string errors = server->logFile("error.log").substr(errorMark);
    EXPECT_EQ(countMatches(errors, "Duplicate entry"), 1u) << errors;
    // Four of the nine writes get an error reply, yet the log gains two entries, so this total is
    // not the number of refused writes.
    EXPECT_EQ(countMatches(errors, "\\] Error:"), 2u) << errors;
}

}  // namespace
