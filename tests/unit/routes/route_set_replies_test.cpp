// What the route sets of the saved weeks, the archive and the teacher's rooms answer before they
// reach the database, byte for byte as their clients know it: the path that no route declares, the
// method a route does not answer (with its Allow), the write gate after the method, and the 503 of
// a database that is away. On a context of the test's own whose gate is shut (no tokens.json) and
// whose database is nowhere, through the server's own route table.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "offline_api.hpp"
#include "routes/route_table.hpp"

namespace {

class RouteSetReplies : public testing_support::OfflineApiTest {
protected:
    void SetUp() override {
        OfflineApiTest::SetUp();
        registerRoutes(router_, context_, settings_);
    }
    settings::Settings settings_{};
    http::Router router_;
};

struct Case {
    const char* method;
    const char* path;
    int status;
    std::string error;       // the {"Error"} text
    const char* allow = nullptr;
};

const std::string WeeksPaths =
    "нет такого адреса: /api/weeks/, /api/weeks/<ID>, /api/weeks/<ID>/copy, "
    "/api/weeks/<ID>/group/<ID>, …/teacher/<ID>, …/room/<ID>, /api/weeks/<ID>/lessons/…, "
    "/api/weeks/<ID>/history, /api/weeks/<ID>/publish, /api/weeks/<ID>/xlsx/group, "
    "…/xlsx/teacher, …/xlsx/room, /api/weeks/current";
const std::string NoBook = "; есть group, teacher и room";
const std::string Silent = "база данных не ответила; попробуйте позже";
const std::string Away = "база данных недоступна, повторите запрос позже";
const std::string Rooms = "номер преподавателя в пути должен быть целым числом не меньше 1";

std::string here(const char* method, const char* only) {
    return "метод " + std::string(method) + " здесь не поддерживается: только " + only;
}
std::string notSupported(const char* method, const char* only) {
    return "метод " + std::string(method) + " не поддерживается: только " + only;
}

// The {"Error"} body of `text` as the API's encoder writes it (it escapes "<" and ">").
std::string errorBody(const std::string& text) {
    std::string body = "{\"Error\":\"";
    for (const char c : text) body += c == '<' ? "\\u003c" : c == '>' ? "\\u003e" : std::string(1, c);
    return body + "\"}\n";
}

TEST_F(RouteSetReplies, AnswerAsTheirClientsKnowThem) {
    const Case cases[] = {
        {"DELETE", "/api/weeks/", 405, here("DELETE", "GET, POST"), "GET, POST"},
        {"POST", "/api/weeks/", 401, "unauthorized"},
        {"GET", "/api/weeks/", 503, Silent},
        {"PUT", "/api/weeks/current", 405, here("PUT", "GET"), "GET"},
        {"GET", "/api/weeks/current/", 404, WeeksPaths},
        {"GET", "/api/weeks/0", 404, WeeksPaths},
        {"GET", "/api/weeks/+1", 404, WeeksPaths},
        {"GET", "/api/weeks/1/", 404, WeeksPaths},
        {"GET", "/api/weeks/1", 503, Silent},
        {"POST", "/api/weeks/1", 405, here("POST", "GET"), "GET"},
        {"GET", "/api/weeks/1/lessons", 405, here("GET", "POST"), "POST"},
        {"GET", "/api/weeks/1/lessons/", 405, here("GET", "POST"), "POST"},
        {"POST", "/api/weeks/1/lessons/", 401, "unauthorized"},
        {"POST", "/api/weeks/1/lessons/7", 405, here("POST", "PATCH, DELETE"), "PATCH, DELETE"},
        {"PATCH", "/api/weeks/1/lessons/7", 401, "unauthorized"},
        {"DELETE", "/api/weeks/1/lessons/7", 401, "unauthorized"},
        {"PATCH", "/api/weeks/1/lessons/0", 404, "нет такого занятия: 0"},
        {"GET", "/api/weeks/1/lessons/7/x", 404, "нет такого занятия: 7/x"},
        {"GET", "/api/weeks/1/lessons/7/", 404, "нет такого занятия: 7/"},
        {"GET", "/api/weeks/1/lessonsX1", 404, WeeksPaths},
        {"GET", "/api/weeks/1/xlsx/group", 503, Silent},
        {"POST", "/api/weeks/1/xlsx/room", 405, here("POST", "GET, HEAD"), "GET, HEAD"},
        {"POST", "/api/weeks/1/xlsx/pdf", 404, "нет такого вида книги: «pdf»" + NoBook},
        {"GET", "/api/weeks/1/xlsx/group/", 404, "нет такого вида книги: «group/»" + NoBook},
        {"GET", "/api/weeks/1/xlsx/", 404, "нет такого вида книги: «»" + NoBook},
        {"GET", "/api/weeks/1/xlsx", 404, WeeksPaths},
        {"GET", "/api/weeks/1/copy", 405, here("GET", "POST"), "POST"},
        {"POST", "/api/weeks/1/copy", 401, "unauthorized"},
        {"POST", "/api/weeks/1/copy/", 404, WeeksPaths},
        {"DELETE", "/api/weeks/1/publish", 405, here("DELETE", "POST"), "POST"},
        {"POST", "/api/weeks/1/history", 405, here("POST", "GET"), "GET"},
        {"GET", "/api/weeks/1/history", 503, Silent},
        {"POST", "/api/weeks/1/teacher/5", 405, here("POST", "GET"), "GET"},
        {"GET", "/api/weeks/1/room/5", 503, Silent},
        {"GET", "/api/weeks/1/group/x", 404, WeeksPaths},
        {"GET", "/api/weeks/1/group/5/", 404, WeeksPaths},
        {"GET", "/api/weeks/1/other", 404, WeeksPaths},

        {"POST", "/api/archive/", 405, notSupported("POST", "GET, HEAD"), "GET, HEAD"},
        {"GET", "/api/archive/", 503, Away},
        {"PUT", "/api/archive/teacher/", 405, notSupported("PUT", "GET, HEAD"), "GET, HEAD"},
        {"GET", "/api/archive/teacher/5", 405, notSupported("GET", "PUT, DELETE"), "PUT, DELETE"},
        {"PUT", "/api/archive/teacher/5", 401, "unauthorized"},
        {"DELETE", "/api/archive/nothing/5", 401, "unauthorized"},  // the gate before the kind
        {"GET", "/api/archive/nothing", 404, "нет такого вида записей: «nothing»"},
        {"GET", "/api/archive/teacher", 503, Away},
        {"HEAD", "/api/archive/teacher/", 503, Away},

        {"DELETE", "/api/teacherroom/teacher/5", 405, notSupported("DELETE", "GET, PUT или POST"),
         "GET, HEAD, PUT, POST"},
        {"DELETE", "/api/teacherroom/teacher/x", 405, notSupported("DELETE", "GET, PUT или POST"),
         "GET, HEAD, PUT, POST"},
        {"PUT", "/api/teacherroom/teacher/x", 401, "unauthorized"},  // the gate before the path
        {"GET", "/api/teacherroom/teacher/x", 400, Rooms},
        {"GET", "/api/teacherroom/teacher/", 400, Rooms},
        {"GET", "/api/teacherroom/teacher/0", 400, Rooms},
        {"GET", "/api/teacherroom/teacher/5/", 400, Rooms},
        {"HEAD", "/api/teacherroom/teacher/+5", 503, Away},  // the older routes' ids take a sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const http::Response response = send(router_, c.method, c.path);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, errorBody(c.error));
        EXPECT_EQ(response.headers.get("Allow"), c.allow ? std::optional<std::string_view>(c.allow) : std::nullopt);
        // The label comes first, whatever else the reply carries.
        ASSERT_FALSE(response.headers.fields.empty());
        EXPECT_EQ(response.headers.fields.front().first, "Content-Type");
        EXPECT_EQ(response.headers.fields.front().second, "application/json");
    }
}

}  // namespace
