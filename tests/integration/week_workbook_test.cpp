// /api/weeks/<id>/xlsx/group|teacher|room over real HTTP against a real database: a saved week
// comes back as a workbook of one sheet per group, teacher or room, read back by openpyxl
// (tests/xlsx/check_workbook.py) down to the cell texts and the print settings; what cannot be
// answered is refused with its status.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "refusing_port.hpp"
#include "server_fixture.hpp"
#include "workbook_check.hpp"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

class WeekWorkbook : public SharedServerTest<WeekWorkbook> {
public:
    static constexpr const char* database = "week_workbook";

protected:
    // Week 1 holds five lessons of three groups. The groups' ids go against their names' order;
    // "ис-22" is "ИС-22" to a spreadsheet program; two rooms share the name 101, so the later one
    // is "101 №4". Two bells only, out of id order: pair 3 has no times. Week 2 has no lessons, and
    // week 3 a Monday that is no date.
    void prepare() override {
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM `group`; DELETE FROM subject;"
            "DELETE FROM savedweek; DELETE FROM weeklesson; DELETE FROM lesson;"
            "INSERT INTO classroom (id, name, iscomputer) VALUES (1, '101', 0), (2, 'Лаб-1', 1), (3, '205', 0), (4, '101', 0);"
            "INSERT INTO teacher (id, surname, name, patronymic, id_classroom) VALUES"
            " (1, 'Иванова', 'Анна', 'Сергеевна', 1), (2, 'Кузнецов', 'Алексей', 'Игоревич', 2),"
            " (3, 'Соколова', 'Мария', 'Андреевна', 3), (4, 'Егорова', 'Светлана', 'Ивановна', 4);"
            "INSERT INTO subject (id, name, shortname, id_stype) VALUES"
            " (1, 'Математика', 'Матем.', 1), (2, 'Программирование', 'ОАиП', 0), (3, 'Иностранный язык', 'Ин. яз.', 3);"
            "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES (1, 'ИС-22', 26), (2, 'ИС-21', 18),"
            " (3, 'ис-22', 15), (4, 'ЭК-23', 20);"
            "INSERT INTO lesson (id, timestart, timeend) VALUES (2, '09:25', '10:10'), (1, '08:30', '09:15');"
            "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES"
            " (1, 'Неделя с 14.12.2026', '2026-12-14', 1, 1), (2, 'Пустая', '2026-12-21', 1, 1), (3, 'Без даты', 'когда-то', 1, 1);"
            "INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
            " (1, 1, 0, 2, '', 1, 1, 1), (1, 1, 1, 1, '', 1, 1, 1), (1, 2, 0, 1, 'A', 3, 3, 3), (1, 2, 0, 1, 'B', 3, 4, 4),"
            " (1, 6, 2, 2, '', 2, 2, 2), (1, 5, 0, 3, '', 1, 1, 1), (3, 3, 0, 2, '', 2, 2, 2)");
    }

    static std::string check(const std::string& workbook, const boost::json::object& expectations) {
        return checkWorkbook(server->process->workDir(), workbook, expectations);
    }
};

const boost::json::object PaperSetup{{"landscape", true}, {"paper", 9},      {"fit_to_page", true},
                                     {"fit_to_width", 1}, {"fit_to_height", 0}, {"title_rows", "1:3"}};
const boost::json::object Widths{{"A", 6}, {"B", 12}, {"C", 20}, {"D", 20}, {"E", 20}, {"F", 20}, {"G", 20}, {"H", 20}};

// A sheet of week 1 in every cell: its caption, the header row, the pairs 1–3 with their bells and
// `lessons` (cell → text); every other cell of the table empty.
boost::json::object weekOneSheet(const std::string& caption, const boost::json::object& lessons) {
    boost::json::object cells{{"A1", "Неделя с 14.12.2026"},
                              {"A2", caption + " — неделя с 14.12.2026 по 19.12.2026"},
                              {"A3", "Пара"},
                              {"B3", "Время"},
                              {"C3", "Понедельник, 14.12"},
                              {"D3", "Вторник, 15.12"},
                              {"E3", "Среда, 16.12"},
                              {"F3", "Четверг, 17.12"},
                              {"G3", "Пятница, 18.12"},
                              {"H3", "Суббота, 19.12"},
                              {"A4", "1"},
                              {"B4", "08:30–09:15"},
                              {"A5", "2"},
                              {"B5", "09:25–10:10"},
                              {"A6", "3"},
                              {"B6", nullptr}};
    for (const auto& [cell, text] : lessons) cells[cell] = text;
    return {{"cells", cells},
            {"only_listed_cells", true},
            {"bold", boost::json::array{"A1", "A2", "A3", "B3", "C3", "H3"}},
            {"min_font_size", 10},
            {"column_widths", Widths},
            {"print", PaperSetup}};
}

TEST_F(WeekWorkbook, EachViewIsASheetPerRecordWithItsLessonsByDayAndPair) {
    const std::string languageA = "подгр. А: Ин. яз.\n", languageB = "подгр. Б: Ин. яз.\n";
    const struct {
        std::string view;
        std::string file;
        boost::json::array sheets;
        boost::json::object checks;
    } views[] = {
        {"group",
         "week-1-groups.xlsx",
         {"ИС-21", "ИС-22", "ис-22 (2)"},
         {{"ИС-21", weekOneSheet("Группа ИС-21", {{"C4", "Матем.\nИванова А.С., ауд. 101"},
                                                   {"H6", "ОАиП\nКузнецов А.И., ауд. Лаб-1"}})},
          {"ИС-22", weekOneSheet("Группа ИС-22",
                                 {{"C5", "Матем.\nИванова А.С., ауд. 101"},
                                  {"D4", languageA + "Соколова М.А., ауд. 205\n" + languageB + "Егорова С.И., ауд. 101 №4"}})},
          {"ис-22 (2)", weekOneSheet("Группа ис-22", {{"G4", "Матем.\nИванова А.С., ауд. 101"}})}}},
        {"teacher",
         "week-1-teachers.xlsx",
         {"Егорова С.И.", "Иванова А.С.", "Кузнецов А.И.", "Соколова М.А."},
         {{"Егорова С.И.", weekOneSheet("Преподаватель Егорова С.И.", {{"D4", languageB + "ИС-22, ауд. 101 №4"}})},
          {"Иванова А.С.", weekOneSheet("Преподаватель Иванова А.С.", {{"C4", "Матем.\nИС-21, ауд. 101"},
                                                                        {"C5", "Матем.\nИС-22, ауд. 101"},
                                                                        {"G4", "Матем.\nис-22, ауд. 101"}})}}},
        {"room",
         "week-1-rooms.xlsx",
         {"101", "101 №4", "205", "Лаб-1"},
         {{"101", weekOneSheet("Аудитория 101", {{"C4", "Матем.\nИС-21, Иванова А.С."},
                                                 {"C5", "Матем.\nИС-22, Иванова А.С."},
                                                 {"G4", "Матем.\nис-22, Иванова А.С."}})},
          {"101 №4", weekOneSheet("Аудитория 101 №4", {{"D4", languageB + "ИС-22, Егорова С.И."}})},
          {"Лаб-1", weekOneSheet("Аудитория Лаб-1", {{"H6", "ОАиП\nИС-21, Кузнецов А.И."}})}}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        const Reply reply = server->get("/api/weeks/1/xlsx/" + v.view);
        ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
        EXPECT_EQ(reply.header("Content-Type"), WorkbookType);
        EXPECT_EQ(reply.header("Content-Disposition"), "attachment; filename=\"" + v.file + "\"");
        EXPECT_EQ(check(reply.body, {{"sheets", v.sheets}, {"checks", v.checks}}), "");

        // HEAD answers the same head without the file.
        const Reply head = server->call({"HEAD", "/api/weeks/1/xlsx/" + v.view, "", {}});
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.header("Content-Type"), WorkbookType);
        EXPECT_EQ(head.body, "");
    }
}

// Spreadsheet programs that do not fit rows to their text (LibreOffice) show what the file says:
// every row that holds text has a height for all its cell's lines, so on paper no line of a cell
// runs into the next row or is cut off. ИС-22's Tuesday holds four lines; the teachers' sheets two.
TEST_F(WeekWorkbook, EveryRowIsAsHighAsItsLinesAndPrintsSoInLibreOffice) {
    for (const std::string view : {"group", "teacher"}) {
        SCOPED_TRACE(view);
        const Reply reply = server->get("/api/weeks/1/xlsx/" + view);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(check(reply.body, {{"checks", {{view == "group" ? "ИС-22" : "Иванова А.С.", {{"rows_hold_lines", 14}}}}}}), "");
        EXPECT_EQ(checkPrintedRows(server->process->workDir(), reply.body), "");
    }
}

TEST_F(WeekWorkbook, AWeekWithoutLessonsIsOneSheetThatSaysSoAndAMondayOfNoDateLeavesTheDatesOut) {
    const Reply empty = server->get("/api/weeks/2/xlsx/teacher");
    ASSERT_EQ(empty.status, 200) << empty.body;
    boost::json::object none{{"cells", boost::json::object{{"A1", "Пустая"}, {"A2", "В неделе с 21.12.2026 по 26.12.2026 нет занятий"}}},
                             {"only_listed_cells", true}};
    EXPECT_EQ(check(empty.body, {{"sheets", boost::json::array{"Нет занятий"}}, {"checks", {{"Нет занятий", none}}}}), "");

    const Reply undated = server->get("/api/weeks/3/xlsx/group");
    ASSERT_EQ(undated.status, 200) << undated.body;
    boost::json::object sheet{{"cells", boost::json::object{{"A2", "Группа ИС-21"}, {"C3", "Понедельник"}, {"E3", "Среда"},
                                                            {"E4", "ОАиП\nКузнецов А.И., ауд. Лаб-1"}}},
                              {"print", PaperSetup}};
    EXPECT_EQ(check(undated.body, {{"sheets", boost::json::array{"ИС-21"}}, {"checks", {{"ИС-21", sheet}}}}), "");
}

// Names and titles written into the database by any means may hold what XML cannot (U+FFFE,
// U+FFFF, control characters, a NUL): the workbook still opens, its texts without them and its
// sheet names with "_" in their place.
TEST_F(WeekWorkbook, TextsThatXmlCannotHoldLeaveTheWorkbookReadable) {
    server->database->exec(
        "UPDATE savedweek SET title = CONCAT('Неделя', CONVERT(X'EFBFBE' USING utf8mb4), ' с 14.12.2026', '\\0', '!') WHERE id = 1;"
        "UPDATE `group` SET groupnumber = CONCAT('ИС-21', CONVERT(X'EFBFBE' USING utf8mb4), CHAR(1 USING utf8mb4),"
        " CONVERT(X'EFBFBF' USING utf8mb4)) WHERE id = 2;"
        "UPDATE teacher SET surname = CONCAT('Куз', CHAR(11 USING utf8mb4), 'нецов') WHERE id = 2;"
        "UPDATE classroom SET name = CONCAT('Лаб-1', CHAR(27 USING utf8mb4)) WHERE id = 2");
    const std::string title = "Неделя с 14.12.2026!";
    const struct {
        std::string view;
        boost::json::array sheets;
        std::string sheet;
        boost::json::object cells;
    } views[] = {
        {"group", {"ИС-21___", "ИС-22", "ис-22 (2)"}, "ИС-21___",
         {{"A1", title}, {"A2", "Группа ИС-21 — неделя с 14.12.2026 по 19.12.2026"}, {"H6", "ОАиП\nКузнецов А.И., ауд. Лаб-1"}}},
        {"teacher", {"Егорова С.И.", "Иванова А.С.", "Куз_нецов А.И.", "Соколова М.А."}, "Куз_нецов А.И.",
         {{"A1", title}, {"A2", "Преподаватель Кузнецов А.И. — неделя с 14.12.2026 по 19.12.2026"}, {"H6", "ОАиП\nИС-21, ауд. Лаб-1"}}},
        {"room", {"101", "101 №4", "205", "Лаб-1_"}, "Лаб-1_",
         {{"A2", "Аудитория Лаб-1 — неделя с 14.12.2026 по 19.12.2026"}, {"H6", "ОАиП\nИС-21, Кузнецов А.И."}}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        const Reply reply = server->get("/api/weeks/1/xlsx/" + v.view);
        ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 300);
        EXPECT_EQ(check(reply.body, {{"sheets", v.sheets}, {"checks", {{v.sheet, boost::json::object{{"cells", v.cells}}}}}}), "");
    }
}

TEST_F(WeekWorkbook, WhatCannotBeAnsweredIsRefusedWithItsStatus) {
    const struct {
        const char* method;
        const char* target;
        int status;
        const char* error;  // a part of the {"Error"}
        const char* allow;
    } cases[] = {
        {"GET", "/api/weeks/99/xlsx/group", 404, "нет недели с ID 99", ""},
        {"GET", "/api/weeks/1/xlsx/pupil", 404, "нет такого вида книги: «pupil»", ""},
        {"GET", "/api/weeks/1/xlsx/", 404, "нет такого вида книги", ""},
        {"GET", "/api/weeks/1/xlsx/group/1", 404, "нет такого вида книги", ""},
        {"GET", "/api/weeks/1/xlsx", 404, "нет такого адреса", ""},
        {"GET", "/api/weeks/0/xlsx/group", 404, "нет такого адреса", ""},
        {"POST", "/api/weeks/1/xlsx/group", 405, "метод POST здесь не поддерживается", "GET, HEAD"},
        {"DELETE", "/api/weeks/99/xlsx/room", 405, "метод DELETE здесь не поддерживается", "GET, HEAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const Reply reply = server->call({c.method, c.target, "", WithToken});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), "application/json");
        EXPECT_NE(reply.body.find(c.error), std::string::npos) << reply.body;
        EXPECT_EQ(reply.header("Allow"), c.allow);
    }
}

// With the database away a workbook is refused with 503 and the operator sees why.
class WeekWorkbookWithoutDatabase : public SharedServerTest<WeekWorkbookWithoutDatabase> {
public:
    static constexpr const char* database = "week_workbook_away";
    static void SetUpTestSuite() { startServer({{"TIMETABLE_DB_PORT", std::to_string(refusingPort())}}); }
};

TEST_F(WeekWorkbookWithoutDatabase, AnswersUnavailable) {
    const std::size_t errors = server->logFile("error.log").size();
    const Reply reply = server->get("/api/weeks/1/xlsx/room");
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, "{\"Error\":\"база данных не ответила; попробуйте позже\"}\n");
    EXPECT_NE(server->logFile("error.log").substr(errors), "");
}

}  // namespace
