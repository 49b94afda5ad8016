// Professional modules and cycles over real HTTP against a real database: their single handlers,
// which answer nothing to a method they do not serve, report a missing record and look up ids of
// any size; their odd texts; their writes.

#include <gtest/gtest.h>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

const std::string StrconvError = "{\"Error\":\"strconv error\"}\n";
// Modules and cycles both answer a missing record with this text, the word "teacher" included; the
// comparison is exact.
const std::string Missing = "{\"Error\":\"error getting teacher\"}\n";

// The records carry no newline, so the same constant serves as a list element and, with a newline
// added, as a single answer.
const std::string Module1 = R"({"ID":1,"Name":"Разработка модулей","Shortname":"ПМ.01","IDCycle":1})";
const std::string Module2 = R"({"ID":2,"Name":"Сопровождение","Shortname":"ПМ.02","IDCycle":1})";
const std::string Cycle1 = R"({"ID":1,"Name":"Профессиональный цикл","Shortname":"П"})";
const std::string Cycle2 = R"({"ID":2,"Name":"Общий цикл","Shortname":"ОГСЭ"})";

// All tests share one server, and prepare() rebuilds both tables. The read test compares answers,
// the operator test compares log and console growth, and the write test compares answers, final
// tables and the error log.
class ModulesAndCycles : public SharedServerTest<ModulesAndCycles> {
public:
    static constexpr const char* database = "h1_module_cycle";

protected:
    void prepare() override {
        // With ids 1 and 2 taken and the counter reset, a module created without an id gets 3,
        // which the expected table of the write test relies on.
        server->database->exec(
            "DELETE FROM professionalmodule; ALTER TABLE professionalmodule AUTO_INCREMENT = 1;"
            "INSERT INTO professionalmodule VALUES (1,'Разработка модулей','ПМ.01',1), (2,'Сопровождение','ПМ.02',1);"
            "DELETE FROM cycle; ALTER TABLE cycle AUTO_INCREMENT = 1;"
            "INSERT INTO cycle VALUES (1,'Профессиональный цикл','П'), (2,'Общий цикл','ОГСЭ')");
    }

    // Joins the first column of each row with ";", so a query has to pack what it wants compared
    // into one column.
    std::string table(const std::string& sql) {
        std::string all;
        for (const auto& row : server->database->rows(sql)) all += row[0] + ";";
        return all;
    }
};

TEST_F(ModulesAndCycles, ReadsListsAndMethodsTheyDoNotServe) {
    // Methods are matched by exact case, so "get" and "Post" get an empty answer. PUT on
    // "/api/module/x" is empty too and not a parse error, so the method decides before the id is
    // read. "01" parses as 1 and -3 parses but finds nothing, while "1/" is no number because the
    // rest of the path counts as the id.
    const std::vector<JsonReplyCase> cases = {
        {"GET", "/api/module/", "[" + Module1 + "," + Module2 + "]\n"},
        {"GET", "/api/module/2", Module2 + "\n"},
        {"GET", "/api/module/99", Missing},
        {"GET", "/api/module/4", Missing},  // no bound of rows + 1 here: a missing row is told
        {"GET", "/api/module/x", StrconvError},
        {"DELETE", "/api/module/2", ""},
        {"PUT", "/api/module/x", ""},
        {"get", "/api/module/2", ""},

        {"GET", "/api/cycle/", "[" + Cycle1 + "," + Cycle2 + "]\n"},
        {"GET", "/api/cycle/01", Cycle1 + "\n"},
        {"GET", "/api/cycle/0", Missing},
        {"GET", "/api/cycle/-3", Missing},
        {"GET", "/api/cycle/1000000", Missing},
        {"GET", "/api/cycle/x", StrconvError},
        {"GET", "/api/cycle/1/", StrconvError},
        {"DELETE", "/api/cycle/3", ""},
        {"PUT", "/api/cycle/", ""},
        {"get", "/api/cycle/", ""},
        {"Post", "/api/cycle/", ""},
    };
    expectJsonReplies(*server, cases);
    // Comes last because it removes the rows the cases read. An empty table must give an empty
    // array, not null.
    server->database->exec("DELETE FROM cycle");
    EXPECT_EQ(server->get("/api/cycle/").body, "[]\n");
}

TEST_F(ModulesAndCycles, WhatTheOperatorSees) {
    const struct {
        const char* method;
        const char* target;
        bool errorEntry;  // an id that does not parse, shown in red and in the error log
    } cases[] = {
        {"GET", "/api/cycle/", false},  // one request line: the list logs no second one
        {"DELETE", "/api/module/", false},
        {"GET", "/api/module/99", false},
        {"GET", "/api/cycle/x", true},
        {"GET", "/api/module/x", true},
    };
    for (const auto& c : cases) {
        // The logs and the console grow across cases, so each is marked just before the call and
        // only what follows the mark is examined.
        const std::size_t logMark = server->logFile("Requests_API.log").size();
        const std::size_t errorMark = server->logFile("error.log").size();
        const std::size_t mark = server->outputMark();
        server->call({c.method, c.target, {}, {}});
        // Asks for the number of lines the request should cause: its request line, plus an error
        // line when the id does not parse.
        const std::string console = server->process->outputSince(mark, c.errorEntry ? 2 : 1);
        const std::string log = server->logFile("Requests_API.log").substr(logMark);
        const std::string errors = server->logFile("error.log").substr(errorMark);
        const std::string what = std::string(c.method) + " " + c.target + "\n" + console;
        // The pattern ends with the target and a newline, so a log line with more after the path
        // does not count. The port is left open because each connection gets its own.
        EXPECT_EQ(countMatches(log, std::string(" request from 127\\.0\\.0\\.1:\\d+ to ") + c.target + "\n"), 1u) << what;
        // Both failing targets use "x" as the id, so the pattern can name it. The other cases
        // expect zero matches, so a missing record is not logged as an error.
        EXPECT_EQ(countMatches(errors, R"(\] Error:parsing id "x": invalid syntax\n)"), c.errorEntry ? 1u : 0u) << what;
        EXPECT_EQ(countMatches(console, "\x1b\\[31m Error: \x1b\\[0m parsing id \"x\""), c.errorEntry ? 1u : 0u) << what;
    }
}

TEST_F(ModulesAndCycles, CreateAndUpdate) {
    // Run in order on the same tables, so later cases see earlier writes. The record is chosen by
    // the ID in the body, not by the path: PATCH on /api/module/5 with ID 2 changes module 2.
    // Fields left out or empty keep their value, so cycle 1 keeps its name when sent "". An update
    // without an ID reports success and changes no row.
    const std::vector<WriteCase> cases = {
        {"POST", "/api/module/", R"({"Name":"Тестирование","Shortname":"ПМ.03","IDCycle":1})", "{\"Result\":\"added new cycle\"}\n"},
        {"POST", "/api/module/", "", "{\"Error\":\"error add new cycle\"}\n"},
        {"POST", "/api/module/", R"({"ID":1})", "{\"Error\":\"error add new cycle\"}\n"},  // duplicate id
        {"PATCH", "/api/module/5", R"({"ID":2,"IDCycle":3})", "{\"Result\":\"updated module\"}\n"},
        {"UPDATE", "/api/module/", R"({"ID":2,"IDCycle":-3})", "{\"Error\":\"error update module\"}\n"},

        {"POST", "/api/cycle/9", R"({"ID":10,"Name":"Математический цикл","Shortname":"ЕН"})", "{\"Result\":\"added new cycle\"}\n"},
        {"POST", "/api/cycle/", "{\"Name\":", "{\"Error\":\"error add new cycle\"}\n"},
        {"POST", "/api/cycle/", R"({"ID":2,"Name":"Дубль"})", "{\"Error\":\"error add new cycle\"}\n"},
        {"UPDATE", "/api/cycle/x", R"({"ID":1,"Shortname":"ПЦ","Name":""})", "{\"Result\":\"updated cycle\"}\n"},
        {"PATCH", "/api/cycle/", R"({"Name":"Без номера"})", "{\"Result\":\"updated cycle\"}\n"},
        {"PATCH", "/api/cycle/", "7", "{\"Error\":\"error update cycle\"}\n"},
    };
    const std::size_t errorMark = server->logFile("error.log").size();
    expectWriteReplies(*server, cases);
    // Module 2 moved to cycle 3 and kept its texts; the created module got id 3. The refused
    // update with -3 left no trace.
    EXPECT_EQ(table("SELECT CONCAT_WS('|', id, name, shortname, id_cycle) FROM professionalmodule ORDER BY id"),
              "1|Разработка модулей|ПМ.01|1;2|Сопровождение|ПМ.02|3;3|Тестирование|ПМ.03|1;");
    // Cycle 1 has only a new short name, cycle 2 is untouched by the duplicate, and the new cycle
    // keeps the id 10 it was sent with.
    EXPECT_EQ(table("SELECT CONCAT_WS('|', id, name, shortname) FROM cycle ORDER BY id"),
              "1|Профессиональный цикл|ПЦ;2|Общий цикл|ОГСЭ;10|Математический цикл|ЕН;");
    // two refused duplicates and two updates that did not decode; the create decode failures
    // are plain console lines
    const std::string errors = server->logFile("error.log").substr(errorMark);
    EXPECT_EQ(countMatches(errors, "Duplicate entry"), 2u) << errors;
    // Counts all error entries, the duplicates among them: 2 duplicates + 2 updates = 4.
    EXPECT_EQ(countMatches(errors, "\\] Error:"), 4u) << errors;
}

}  // namespace
