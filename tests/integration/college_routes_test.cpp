// The college's own setup over real HTTP against a real database: its term and day settings
// (/api/college/), each group's current semester (/api/college/semesters/), the rules it lives by
// (/api/constraints/) and its groups' divisions (/api/divisions/). Each write is refused with 400
// and a Russian text naming the field before anything is stored, an unknown id is 404, and every
// write goes through the write gate.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "server_fixture.hpp"

using namespace testing_support;

namespace {

// The reply to a failure; `text` is written as the reply escapes it (\" for a quote, \u003c and \u003e for < and >).
std::string failure(const std::string& text) { return R"({"Error":")" + text + "\"}\n"; }

// The reply is compared as text, so the order of the fields matters here. "Openslots" holds six
// lists, Monday to Saturday, and slots count from 0, so 11 a day are 0 to 10. The demo test
// replaces the first 28 characters, up to the end of "Termend":"", so a change to the beginning of
// this text must be matched there.
const std::string Defaults =
    R"({"Termstart":"","Termend":"","Half":"spring","Weekdays":6,"Slotsperday":11,)"
    R"("Openslots":[[0,1,2,3,4,5,6],[0,1,2,3,4,5,6],[0,1,2,3,6,7,8,9,10],[0,1,2,3,4,5,6],[0,1,2,3,4,5,6],)"
    R"([0,1,2,3,6,7,8,9,10]],"Splitabove":20,"Doublestaffing":true,"Windowsweight":3,"Balanceweight":1,)"
    R"("Crowdingweight":1})"
    "\n";

// A body and the text it must be refused with. The text is the inner part only: expectRefused
// wraps it with failure().
struct Refused {
    std::string body;
    std::string error;
};

class CollegeRoutes : public SharedServerTest<CollegeRoutes> {
public:
    static constexpr const char* database = "college_routes";

protected:
    // Groups 1 (entered 2025), 2 (2026) and 3 (no year); teacher 5, room 4, subject 9; nothing of
    // the college's own.
    void prepare() override {
        // The counters are reset after the rows are deleted, so the first rule and the first
        // division a test adds get ID 1, which the tests expect in replies and paths. A year of 0
        // stands for no year of entry. `group` is a reserved word in SQL and needs its backquotes.
        server->database->exec(
            "DELETE FROM college; DELETE FROM collegerule; DELETE FROM division; DELETE FROM groupsemester;"
            "DELETE FROM subjectofgroup; ALTER TABLE collegerule AUTO_INCREMENT = 1;"
            "ALTER TABLE division AUTO_INCREMENT = 1;"
            "DELETE FROM `group`; INSERT INTO `group` (id, groupnumber, year) VALUES (1, 'ИС-21', 2025), "
            "(2, 'ИС-22', 2026), (3, 'ЭК-23', 0);"
            "DELETE FROM teacher; INSERT INTO teacher (id, surname) VALUES (5, 'Петров');"
            "DELETE FROM classroom; INSERT INTO classroom (id, name) VALUES (4, '101');"
            "DELETE FROM subject; INSERT INTO subject (id, name) VALUES (9, 'Математика');");
    }

    // Each body is refused with 400 and its text, and the tables are as they were.
    void expectRefused(const std::string& method, const std::string& target, const std::vector<Refused>& cases) {
        // Taken once for the whole list of cases: since none may store anything, one comparison at
        // the end covers them all. The requests carry the right token, so a refusal comes from the
        // body and not from the gate.
        const std::string before = tables();
        for (const auto& c : cases) {
            // Names the request in each failure below, which would otherwise show only the reply
            // and not the body that led to it.
            SCOPED_TRACE(method + " " + target + " " + c.body);
            const Reply reply = server->call({method, target, c.body, WithToken});
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.header("Content-Type"), "application/json");
            EXPECT_EQ(reply.body, failure(c.error));
        }
        EXPECT_EQ(tables(), before) << "nothing was stored";
    }

    // One checksum for each of the four tables, joined by commas. Unlike a row count, it also
    // changes when a stored value is written over. The load table is not among them, so a test
    // that cares about it has to look for itself.
    static std::string tables() {
        std::string out;
        // Each result row is a table's name and its checksum; at(1) takes the checksum.
        for (const auto& row : server->database->rows("CHECKSUM TABLE college, collegerule, division, groupsemester"))
            out += row.at(1) + ",";
        return out;
    }
};

TEST_F(CollegeRoutes, TheSettingsAreTheDefaultsUntilChangedAndAPutKeepsWhatItLeavesOut) {
    EXPECT_EQ(server->get("/api/college/").body, Defaults);
    // The repeated 1 in Monday's list and the empty list for Tuesday are there on purpose: the
    // first must come back once, the second must stay empty. "Windowsweight":0 checks that a given
    // zero is stored and not taken for a field left out.
    const Reply put = server->call({"PUT", "/api/college/",
                                    R"({"Termstart":"2027-01-11","Termend":"2027-06-27","Weekdays":5,)"
                                    R"("Openslots":[[0,1,1,2],[],[3],[0],[0],[0]],"Windowsweight":0})",
                                    WithToken});
    // Half, Slotsperday, Splitabove, Doublestaffing and the two other weights were not in the body
    // and keep their defaults. Openslots still has six lists although Weekdays is now 5.
    const std::string changed =
        R"({"Termstart":"2027-01-11","Termend":"2027-06-27","Half":"spring","Weekdays":5,"Slotsperday":11,)"
        R"("Openslots":[[0,1,2],[],[3],[0],[0],[0]],"Splitabove":20,"Doublestaffing":true,"Windowsweight":0,)"
        R"("Balanceweight":1,"Crowdingweight":1})"
        "\n";
    EXPECT_EQ(put.status, 200);
    EXPECT_EQ(put.body, changed);
    const Reply second = server->call({"PUT", "/api/college/", R"({"Half":"autumn","Termstart":"2026-09-07"})", WithToken});
    // Both positions are looked up in the unchanged text. The second is still right after the
    // first replacement because one ten-character date gives way to another, so nothing behind it
    // moves.
    EXPECT_EQ(second.body, std::string(changed).replace(changed.find("2027-01-11"), 10, "2026-09-07")
                               .replace(changed.find("spring"), 6, "autumn"));
    EXPECT_EQ(server->get("/api/college/").body, second.body);
    // The settings are a single row: the second PUT has to write over the first one's row, not add
    // another that reads would have to choose from.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM college"), "1") << "one row, written over";
}

TEST_F(CollegeRoutes, BadSettingsAreRefusedNamingTheField) {
    // Shared by the cases with five lists instead of six, slot 11, slot -1 and a string in place
    // of a list. In these literals \\\" puts a backslash and a quote into the text, which is how
    // the JSON reply carries a quote.
    const std::string openSlots = "поле \\\"Openslots\\\": шесть списков пар, с понедельника по субботу, пары от 0 до 10";
    // The bounds are probed from just outside: 7 weekdays, 0 and 12 slots, a weight of 101.
    // 2027-01-12 is a real date but a Tuesday, so it fails only the Monday rule, while 2027-02-30
    // is no date at all. The end of the term is compared with the start in the same body.
    expectRefused(
        "PUT", "/api/college/",
        {
            {"[]", "тело запроса должно быть объектом {\\\"Termstart\\\", \\\"Termend\\\", \\\"Half\\\", \\\"Weekdays\\\", "
                   "\\\"Slotsperday\\\", \\\"Openslots\\\", \\\"Splitabove\\\", \\\"Doublestaffing\\\", "
                   "\\\"Windowsweight\\\", \\\"Balanceweight\\\", \\\"Crowdingweight\\\"}"},
            {R"({"Termstart":"2027-01-12"})", "поле \\\"Termstart\\\": первый день семестра — понедельник"},
            {R"({"Termstart":"2027-02-30"})", "поле \\\"Termstart\\\": дата в виде ГГГГ-ММ-ДД или \\\"\\\""},
            {R"({"Termstart":11})", "поле \\\"Termstart\\\": строка"},
            {R"({"Termstart":"2027-01-11","Termend":"2026-12-31"})", "поле \\\"Termend\\\": конец семестра раньше его начала"},
            {R"({"Half":"summer"})", "поле \\\"Half\\\": \\\"autumn\\\" (осенний семестр) или \\\"spring\\\" (весенний)"},
            {R"({"Weekdays":7})", "поле \\\"Weekdays\\\": целое число от 5 до 6"},
            {R"({"Weekdays":"6"})", "поле \\\"Weekdays\\\": целое число от 5 до 6"},
            {R"({"Slotsperday":0})", "поле \\\"Slotsperday\\\": целое число от 1 до 11"},
            {R"({"Slotsperday":12})", "поле \\\"Slotsperday\\\": целое число от 1 до 11"},
            {R"({"Openslots":[[0],[0],[0],[0],[0]]})", openSlots},
            {R"({"Openslots":[[0],[0],[0],[0],[0],[11]]})", openSlots},
            {R"({"Openslots":[[0],[0],[0],[0],[0],[-1]]})", openSlots},
            {R"({"Openslots":[[0],[0],[0],[0],[0],"0"]})", openSlots},
            {R"({"Windowsweight":101})", "поле \\\"Windowsweight\\\": целое число от 0 до 100"},
            {R"({"Crowdingweight":1.5})", "поле \\\"Crowdingweight\\\": целое число от 0 до 100"},
            {R"({"Doublestaffing":1})", "поле \\\"Doublestaffing\\\": true или false"},
            // the first field that does not fit is told, and nothing of the others is kept
            {R"({"Weekdays":5,"Balanceweight":1000})", "поле \\\"Balanceweight\\\": целое число от 0 до 100"},
        });
    // The last case held a valid "Weekdays":5 beside the bad weight. Weekdays still reads 6, so
    // the body is checked whole before anything is written.
    EXPECT_EQ(server->get("/api/college/").body, Defaults);
}

TEST_F(CollegeRoutes, EachGroupsSemesterFollowsItsYearAndTheTermUnlessSetByHand) {
    // Without a first day of the term there is nothing to count from, so even groups with a year
    // of entry have a null semester.
    const std::string noTerm =
        R"([{"IDGroup":1,"Semester":null,"Override":null},{"IDGroup":2,"Semester":null,"Override":null},)"
        R"({"IDGroup":3,"Semester":null,"Override":null}])"
        "\n";
    EXPECT_EQ(server->get("/api/college/semesters/").body, noTerm);
    server->call({"PUT", "/api/college/", R"({"Termstart":"2027-01-11","Half":"spring"})", WithToken});
    // A spring term in 2027 closes the school year begun in 2026. The group that entered in 2025
    // is in its second year, so its semester is 2 * 2 = 4; the one that entered in 2026 is in its
    // first, so 1 * 2 = 2. Group 3 has no year and stays null.
    EXPECT_EQ(server->get("/api/college/semesters/").body,
              R"([{"IDGroup":1,"Semester":4,"Override":null},{"IDGroup":2,"Semester":2,"Override":null},)"
              R"({"IDGroup":3,"Semester":null,"Override":null}])"
              "\n");
    // A semester set by hand needs no year of entry, so it is the way to place a group such as 3,
    // for which none can be worked out.
    const Reply set = server->call({"PUT", "/api/college/semesters/3", R"({"Semester":5})", WithToken});
    EXPECT_EQ(set.status, 200);
    EXPECT_EQ(set.body, R"({"IDGroup":3,"Semester":5,"Override":5})" "\n");
    // The value set by hand wins over the 4 that follows from the year, and "Override" tells the
    // two apart in the reply.
    EXPECT_EQ(server->call({"PUT", "/api/college/semesters/1", R"({"Semester":3})", WithToken}).body,
              R"({"IDGroup":1,"Semester":3,"Override":3})" "\n");
    // null takes the override away and the reply already shows the computed 4 again.
    EXPECT_EQ(server->call({"PUT", "/api/college/semesters/1", R"({"Semester":null})", WithToken}).body,
              R"({"IDGroup":1,"Semester":4,"Override":null})" "\n");
    EXPECT_EQ(server->get("/api/college/semesters/").body,
              R"([{"IDGroup":1,"Semester":4,"Override":null},{"IDGroup":2,"Semester":2,"Override":null},)"
              R"({"IDGroup":3,"Semester":5,"Override":5}])"
              "\n");

    // Group 2 has no override, and its row must not appear through a refused request. {} is
    // refused although null is accepted: leaving the field out is not the same as clearing it.
    expectRefused("PUT", "/api/college/semesters/2",
                  {
                      {"{}", "поле \\\"Semester\\\": не указано (число или null)"},
                      {R"({"Semester":0})", "поле \\\"Semester\\\": целое число от 1 до 12"},
                      {R"({"Semester":"2"})", "поле \\\"Semester\\\": целое число от 1 до 12"},
                      {"5", "тело запроса должно быть объектом {\\\"Semester\\\": число или null}"},
                  });
    // The body is valid, so the 404 is due to the group alone.
    const Reply none = server->call({"PUT", "/api/college/semesters/7", R"({"Semester":2})", WithToken});
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, failure("нет группы с ID 7"));
}

TEST_F(CollegeRoutes, RulesAreAddedListedInTheirKindsFieldsAndRemoved) {
    // Each pair shows how a body is normalised. Slots come back sorted and without repeats. Hard
    // is true and Weight 0 unless given. Only the fields of the rule's own kind are kept: the room
    // rule's "IDTeacher":77 is dropped without a complaint, though no such teacher exists. An ID
    // of 0 means all teachers or all groups, and is not looked up.
    const struct {
        std::string body;
        // Holds the closing brace but not the opening one, because the loop writes the opening
        // brace together with the ID.
        std::string listed;  // as GET answers it, after its ID
    } rules[] = {
        {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":1},{"Day":1,"Slot":0},{"Day":1,"Slot":0}]})",
         R"("Kind":"teacher-unavailable","Hard":true,"Weight":0,"IDTeacher":5,"Slots":[{"Day":1,"Slot":0},{"Day":1,"Slot":1}]})"},
        {R"({"Kind":"group-unavailable","Hard":false,"Weight":40,"IDGroup":2,"Slots":[{"Day":6,"Slot":10}]})",
         R"("Kind":"group-unavailable","Hard":false,"Weight":40,"IDGroup":2,"Slots":[{"Day":6,"Slot":10}]})"},
        {R"({"Kind":"room-unavailable","IDClassroom":4,"Slots":[{"Day":3,"Slot":4}],"IDTeacher":77})",
         R"("Kind":"room-unavailable","Hard":true,"Weight":0,"IDClassroom":4,"Slots":[{"Day":3,"Slot":4}]})"},
        {R"({"Kind":"teacher-max-per-day","IDTeacher":0,"Max":4})",
         R"("Kind":"teacher-max-per-day","Hard":true,"Weight":0,"IDTeacher":0,"Max":4})"},
        {R"({"Kind":"teacher-min-per-day","Hard":true,"IDTeacher":5,"Min":2})",
         R"("Kind":"teacher-min-per-day","Hard":true,"Weight":0,"IDTeacher":5,"Min":2})"},
        {R"({"Kind":"teacher-max-days","IDTeacher":5,"Max":3})",
         R"("Kind":"teacher-max-days","Hard":true,"Weight":0,"IDTeacher":5,"Max":3})"},
        {R"({"Kind":"teacher-max-windows","Hard":false,"Weight":5,"IDTeacher":5,"Max":0})",
         R"("Kind":"teacher-max-windows","Hard":false,"Weight":5,"IDTeacher":5,"Max":0})"},
        {R"({"Kind":"group-max-per-day","IDGroup":0,"Max":4})",
         R"("Kind":"group-max-per-day","Hard":true,"Weight":0,"IDGroup":0,"Max":4})"},
        {R"({"Kind":"subject-days-apart","Hard":false,"Weight":100,"IDGroup":0,"IDSubject":9,"Min":1})",
         R"("Kind":"subject-days-apart","Hard":false,"Weight":100,"IDGroup":0,"IDSubject":9,"Min":1})"},
    };
    std::string all = "[";
    // The IDs follow from the order of adding: the counter starts at 1 after prepare(), so rule i
    // gets i + 1. The same number goes into the expected list, which is built up as the rules are
    // added.
    for (std::size_t i = 0; i < std::size(rules); ++i) {
        SCOPED_TRACE(rules[i].body);
        const Reply added = server->call({"POST", "/api/constraints/", rules[i].body, WithToken});
        EXPECT_EQ(added.status, 201);
        EXPECT_EQ(added.body, "{\"ID\":" + std::to_string(i + 1) + "}\n");
        all += std::string(i ? "," : "") + "{\"ID\":" + std::to_string(i + 1) + "," + rules[i].listed;
    }
    // Compared once all the rules are in, so it also fixes the order of the list: by ID, with each
    // kind showing its own set of fields.
    EXPECT_EQ(server->get("/api/constraints/").body, all + "]\n");

    const Reply removed = server->call({"DELETE", "/api/constraints/2", "", WithToken});
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.body, "{\"ID\":2}\n");
    // A rule already removed and one that was not there at all get the same reply, so a repeated
    // DELETE is a 404 and not a success.
    for (const char* target : {"/api/constraints/2", "/api/constraints/99"}) {
        const Reply none = server->call({"DELETE", target, "", WithToken});
        EXPECT_EQ(none.status, 404) << target;
        // "/api/constraints/" is 17 characters long, so target + 17 points at the ID at the end of
        // the path.
        EXPECT_EQ(none.body, failure(std::string("нет правила с ID ") + (target + 17))) << target;
    }
    // The other rules keep their IDs; 2 is left as a gap.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM collegerule"), "1,3,4,5,6,7,8,9");
}

TEST_F(CollegeRoutes, BadRulesAreRefusedNamingTheField) {
    // Elements are counted from 1 in the message. Each case that expects this text has a good
    // first slot and a bad second one, so the number shows that the right element was named.
    const std::string slots = "поле \\\"Slots\\\": элемент 2: день \\\"Day\\\" от 1 до 6 и пара \\\"Slot\\\" от 0 до 10";
    // The range of Max depends on the kind: 1 to 11 lessons a day, but 1 to 6 days. An ID of 0 is
    // fine for a daily maximum and refused for a daily minimum, which needs one teacher. A null ID
    // counts as not given. Weight is asked for only when Hard is false, and then 0 is too small
    // although hard rules are listed with it.
    expectRefused(
        "POST", "/api/constraints/",
        {
            {"", "тело запроса должно быть объектом {\\\"Kind\\\", \\\"Hard\\\", \\\"Weight\\\", …поля вида правила}"},
            {"{}", "поле \\\"Kind\\\": не указано"},
            {R"({"Kind":"teacher-lunch","IDTeacher":5})", "неизвестный вид правила \\\"teacher-lunch\\\""},
            {R"({"Kind":7})", "поле \\\"Kind\\\": строка"},
            {R"({"Kind":"teacher-max-per-day","Hard":"yes","IDTeacher":5,"Max":4})", "поле \\\"Hard\\\": true или false"},
            {R"({"Kind":"teacher-max-per-day","Hard":false,"IDTeacher":5,"Max":4})",
             "поле \\\"Weight\\\": не указано (вес правила, которое можно нарушить)"},
            {R"({"Kind":"teacher-max-per-day","Hard":false,"Weight":0,"IDTeacher":5,"Max":4})",
             "поле \\\"Weight\\\": целое число от 1 до 100 (вес правила, которое можно нарушить)"},
            {R"({"Kind":"teacher-max-per-day","Hard":false,"Weight":101,"IDTeacher":5,"Max":4})",
             "поле \\\"Weight\\\": целое число от 1 до 100 (вес правила, которое можно нарушить)"},
            {R"({"Kind":"teacher-max-per-day","Max":4})", "поле \\\"IDTeacher\\\": не указано"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":6,"Max":4})", "поле \\\"IDTeacher\\\": нет преподавателя с ID 6"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":5})", "поле \\\"Max\\\": не указано"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":5,"Max":0})", "поле \\\"Max\\\": целое число от 1 до 11"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":5,"Max":12})", "поле \\\"Max\\\": целое число от 1 до 11"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":5,"Max":-4})", "поле \\\"Max\\\": целое число от 1 до 11"},
            {R"({"Kind":"teacher-min-per-day","IDTeacher":0,"Min":2})", "поле \\\"IDTeacher\\\": ID преподавателя, целое число от 1"},
            {R"({"Kind":"teacher-max-per-day","IDTeacher":"5","Max":2})", "поле \\\"IDTeacher\\\": ID преподавателя или 0 — для всех"},
            {R"({"Kind":"group-unavailable","IDGroup":null,"Slots":[{"Day":1,"Slot":0}]})", "поле \\\"IDGroup\\\": не указано"},
            {R"({"Kind":"teacher-max-days","IDTeacher":5,"Max":7})", "поле \\\"Max\\\": целое число от 1 до 6"},
            {R"({"Kind":"group-max-per-day","IDGroup":8,"Max":2})", "поле \\\"IDGroup\\\": нет группы с ID 8"},
            {R"({"Kind":"group-max-per-day","IDGroup":1,"Min":2})", "поле \\\"Max\\\": не указано"},
            {R"({"Kind":"subject-days-apart","IDGroup":1,"IDSubject":8,"Min":1})", "поле \\\"IDSubject\\\": нет дисциплины с ID 8"},
            {R"({"Kind":"subject-days-apart","IDGroup":1,"IDSubject":9,"Min":6})", "поле \\\"Min\\\": целое число от 1 до 5"},
            {R"({"Kind":"room-unavailable","IDClassroom":3,"Slots":[{"Day":1,"Slot":0}]})", "поле \\\"IDClassroom\\\": нет аудитории с ID 3"},
            {R"({"Kind":"room-unavailable","IDClassroom":4})", "поле \\\"Slots\\\": не указано"},
            {R"({"Kind":"room-unavailable","IDClassroom":4,"Slots":[]})", "поле \\\"Slots\\\": непустой список пар {\\\"Day\\\", \\\"Slot\\\"}"},
            {R"({"Kind":"room-unavailable","IDClassroom":4,"Slots":{"Day":1,"Slot":0}})", "поле \\\"Slots\\\": непустой список пар {\\\"Day\\\", \\\"Slot\\\"}"},
            {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":0},{"Day":7,"Slot":0}]})", slots},
            {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":0},{"Day":0,"Slot":0}]})", slots},
            {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":0},{"Day":1,"Slot":11}]})", slots},
            {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":0},{"Day":1}]})", slots},
            {R"({"Kind":"teacher-unavailable","IDTeacher":5,"Slots":[{"Day":1,"Slot":0},[1,0]]})", slots},
        });
}

TEST_F(CollegeRoutes, DivisionsAreAddedListedAndRemovedUnlessTheLoadNamesTheirParts) {
    const Reply added = server->call({"POST", "/api/divisions/", R"({"IDGroup":1,"Name":"Бригады","Parts":["Б1","Б2","Б3"]})", WithToken});
    EXPECT_EQ(added.status, 201);
    EXPECT_EQ(added.body, "{\"ID\":1}\n");
    // A group may be divided in more than one way at once, as long as the divisions and their
    // parts have different names.
    EXPECT_EQ(server->call({"POST", "/api/divisions/", R"({"IDGroup":1,"Name":"Потоки","Parts":["П1","П2"]})", WithToken}).body,
              "{\"ID\":2}\n");
    EXPECT_EQ(server->call({"POST", "/api/divisions/", R"({"IDGroup":2,"Name":"Бригады","Parts":["Б1","Б2"]})", WithToken}).body,
              "{\"ID\":3}\n")
        << "another group's parts may have the same names";
    EXPECT_EQ(server->get("/api/divisions/").body,
              R"([{"ID":1,"IDGroup":1,"Name":"Бригады","Parts":["Б1","Б2","Б3"]},)"
              R"({"ID":2,"IDGroup":1,"Name":"Потоки","Parts":["П1","П2"]},)"
              R"({"ID":3,"IDGroup":2,"Name":"Бригады","Parts":["Б1","Б2"]}])"
              "\n");

    // A load row of a part keeps its division.
    server->database->exec("INSERT INTO subjectofgroup (id, id_group, id_subject, part) VALUES (7, 1, 9, 'Б2'), (8, 1, 9, 'A')");
    // Load row 7 is for part Б2 of group 1, which belongs to division 1. Row 8 is for "A", a half
    // of the group that belongs to no division, so the refusal must name row 7 alone.
    const Reply used = server->call({"DELETE", "/api/divisions/1", "", WithToken});
    // 409 and not 400: the request itself is in order and would succeed once the load rows no
    // longer name the part.
    EXPECT_EQ(used.status, 409);
    EXPECT_EQ(used.body, failure("деление «Бригады» названо в нагрузке группы (строки №7); сначала измените или удалите эти строки"));
    // Division 2 belongs to the same group, but no load row names П1 or П2, so the load of its
    // neighbour does not hold it back.
    const Reply removed = server->call({"DELETE", "/api/divisions/2", "", WithToken});
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.body, "{\"ID\":2}\n");
    const Reply none = server->call({"DELETE", "/api/divisions/2", "", WithToken});
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, failure("нет деления с ID 2"));
    // Division 1 outlived the refused DELETE, and division 3 of the other group was not touched.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM division"), "1,3");
}

TEST_F(CollegeRoutes, BadDivisionsAreRefusedNamingTheField) {
    // Written straight to the table so that each case starts from known divisions. Group 2 has
    // three, the most allowed, so a fourth is refused; group 1 has one, whose name and parts the
    // later cases repeat. The parts are kept in one column joined by commas, which is why a part's
    // name may not hold a comma.
    server->database->exec("INSERT INTO division (id, id_group, name, parts) VALUES (1, 1, 'Бригады', 'Б1,Б2,Б3'), "
                           "(2, 2, 'Потоки', 'П1,П2'), (3, 2, 'Бригады', 'Б1,Б2'), (4, 2, 'Пары', 'X,Y')");
    // Fills in a valid group and name, so that a refusal can only be about the parts.
    const auto parts = [](const std::string& list) { return R"({"IDGroup":1,"Name":"Подгруппы","Parts":)" + list + "}"; };
    // The empty name, A and B already stand for the whole group and its halves in the load, so no
    // part may take them. A part must differ from its neighbours in the list and also from the
    // parts of the group's other divisions: Б2 is taken by «Бригады». The upper bounds are tried
    // one step beyond, with nine parts.
    expectRefused(
        "POST", "/api/divisions/",
        {
            {"[1]", "тело запроса должно быть объектом {\\\"IDGroup\\\", \\\"Name\\\", \\\"Parts\\\"}"},
            {R"({"Name":"Подгруппы","Parts":["X","Y"]})", "поле \\\"IDGroup\\\": не указано"},
            {R"({"IDGroup":9,"Name":"Подгруппы","Parts":["X","Y"]})", "поле \\\"IDGroup\\\": нет группы с ID 9"},
            {R"({"IDGroup":2,"Name":"Подгруппы","Parts":["Q","R"]})", "поле \\\"IDGroup\\\": у группы уже 3 деления, больше нельзя"},
            {R"({"IDGroup":1,"Parts":["X","Y"]})", "поле \\\"Name\\\": не указано"},
            {R"({"IDGroup":1,"Name":"","Parts":["X","Y"]})", "поле \\\"Name\\\": название деления, от 1 до 64 знаков"},
            {R"({"IDGroup":1,"Name":"Бригады","Parts":["X","Y"]})", "поле \\\"Name\\\": деление «Бригады» у группы уже есть"},
            {R"({"IDGroup":1,"Name":"Подгруппы"})", "поле \\\"Parts\\\": не указано"},
            {parts(R"("X,Y")"), "поле \\\"Parts\\\": список строк"},
            {parts(R"(["X",2])"), "поле \\\"Parts\\\": список строк"},
            {parts(R"(["X"])"), "поле \\\"Parts\\\": от 2 до 8 частей, а их 1"},
            {parts(R"(["1","2","3","4","5","6","7","8","9"])"), "поле \\\"Parts\\\": от 2 до 8 частей, а их 9"},
            {parts(R"(["X","A"])"), "поле \\\"Parts\\\": часть «A» — это вся группа или её половина (\\\"\\\", \\\"A\\\", \\\"B\\\")"},
            {parts(R"(["","X"])"), "поле \\\"Parts\\\": часть «» — это вся группа или её половина (\\\"\\\", \\\"A\\\", \\\"B\\\")"},
            {parts(R"(["X","X"])"), "поле \\\"Parts\\\": часть «X» у группы уже есть"},
            {parts(R"(["X","Б2"])"), "поле \\\"Parts\\\": часть «Б2» у группы уже есть"},
            {parts(R"(["X,Y","Z"])"), "поле \\\"Parts\\\": название части «X,Y» — до 32 знаков, без запятых"},
            {parts(R"(["X","ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"])"),
             "поле \\\"Parts\\\": название части «ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ» — до 32 знаков, без запятых"},
        });
    // 32 letters fit the column a saved lesson keeps its part in.
    EXPECT_EQ(server->call({"POST", "/api/divisions/", parts(R"(["X","ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"])"), WithToken}).status, 201);
    // Eight names of 32 letters each are more than the division's column holds together: refused
    // by name, not left to the database, which answered 503 for them.
    std::string eight = "[";
    // Each name is Ч, a digit and 30 times q, which makes 32 characters and is allowed on its own.
    // Together they are 8 * 32 = 256, and 7 commas make 263, more than the 255 that fit. Only the
    // check of the joined length can refuse this list.
    for (int i = 1; i <= 8; ++i) eight += std::string(i > 1 ? "," : "") + "\"Ч" + std::to_string(i) + std::string(30, 'q') + "\"";
    const Reply tooLong = server->call(
        {"POST", "/api/divisions/", R"({"IDGroup":1,"Name":"Звенья","Parts":)" + eight + "]}", WithToken});
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_EQ(tooLong.body, failure("поле \\\"Parts\\\": названия частей вместе, через запятую, — до 255 знаков"));
    // The division of the set-up and the one with the 32-letter part; the refused list of eight
    // added nothing.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM division WHERE id_group = 1"), "2");
}

TEST_F(CollegeRoutes, WritesPassTheGateAndOtherMethodsAndPathsAreRefused) {
    // One request for each kind of write. The bodies are valid, so nothing but the missing or
    // wrong token can be the reason for a refusal.
    const struct {
        std::string method, target, body;
    } writes[] = {
        {"PUT", "/api/college/", R"({"Weekdays":5})"},
        {"PUT", "/api/college/semesters/1", R"({"Semester":2})"},
        {"POST", "/api/constraints/", R"({"Kind":"teacher-max-days","IDTeacher":5,"Max":3})"},
        {"DELETE", "/api/constraints/1", ""},
        {"POST", "/api/divisions/", R"({"IDGroup":1,"Name":"Бригады","Parts":["Б1","Б2"]})"},
        {"DELETE", "/api/divisions/1", ""},
    };
    // The two DELETE requests aim at these rows. Without them a DELETE would find nothing to
    // remove, and the unchanged tables would prove nothing about the gate.
    server->database->exec("INSERT INTO collegerule (id, kind, id_teacher, figure) VALUES (1, 'teacher-max-days', 5, 2);"
                           "INSERT INTO division (id, id_group, name, parts) VALUES (1, 2, 'Потоки', 'П1,П2')");
    // Taken after the rows above are in, or the comparisons below would see them as a change.
    const std::string before = tables();
    for (const auto& w : writes) {
        expectUnauthorized(server->call({w.method, w.target, w.body, {}}), w.method + " " + w.target);
        expectUnauthorized(server->call({w.method, w.target, w.body, {{"Authorization", "Bearer wrong"}}}),
                           w.method + " " + w.target + " with a wrong token");
    }
    EXPECT_EQ(tables(), before) << "nothing was written without the token";

    // An ID in a path is a whole number from 1, so 0 and x make the path unknown, a 404, rather
    // than a bad value. An escaped slash does not split 1%2F2 into two segments, and it is no
    // number either. A known path with the wrong method is a 405 that lists the methods it has.
    const struct {
        std::string method, target;
        int status;
        std::string error;
    } refused[] = {
        {"POST", "/api/college/", 405, "метод POST здесь не поддерживается: только GET, PUT"},
        {"DELETE", "/api/college/semesters/", 405, "метод DELETE здесь не поддерживается: только GET"},
        {"PATCH", "/api/constraints/", 405, "метод PATCH здесь не поддерживается: только GET, POST"},
        {"GET", "/api/constraints/1", 405, "метод GET здесь не поддерживается: только DELETE"},
        {"GET", "/api/divisions/1", 405, "метод GET здесь не поддерживается: только DELETE"},
        {"GET", "/api/college/terms", 404,
         "нет такого адреса: /api/college/, /api/college/semesters/, /api/college/semesters/\\u003cID группы\\u003e"},
        {"GET", "/api/college/semesters/x", 404,
         "нет такого адреса: /api/college/, /api/college/semesters/, /api/college/semesters/\\u003cID группы\\u003e"},
        {"DELETE", "/api/constraints/0", 404, "нет такого адреса: /api/constraints/, /api/constraints/\\u003cID\\u003e"},
        {"DELETE", "/api/divisions/1%2F2", 404, "нет такого адреса: /api/divisions/, /api/divisions/\\u003cID\\u003e"},
    };
    for (const auto& r : refused) {
        // The right token is sent, so that the reply is about the method or the path and not a
        // 401.
        const Reply reply = server->call({r.method, r.target, "", WithToken});
        EXPECT_EQ(reply.status, r.status) << r.method << " " << r.target;
        EXPECT_EQ(reply.body, failure(r.error)) << r.method << " " << r.target;
    }
    EXPECT_EQ(tables(), before);
}

// The demo college's term and years of entry agree with its load: ИС-21 is in its 4th semester and
// the others in their 2nd, the semesters their load rows are for, and its day settings are the
// office's own.
TEST_F(CollegeRoutes, TheDemosGroupsAreInTheSemestersOfTheirLoad) {
    // TIMETABLE_SOURCE_DIR comes from the build, so the file is found whatever directory the test
    // runs in.
    const std::string demo = readFile(std::string(TIMETABLE_SOURCE_DIR) + "/db/demo.sql");
    std::set<std::string> tables;
    // The table names are read from the INSERT statements themselves, with or without backquotes,
    // so a table added to the demo is cleared here without a change to the test. The set keeps
    // each name once, however many INSERTs it has.
    const std::regex insert(R"(INSERT INTO `?(\w+)`?)");
    for (std::sregex_iterator m(demo.begin(), demo.end(), insert), end; m != end; ++m)
        tables.insert((*m)[1]);
    std::string clear;
    for (const std::string& table : tables) clear += "DELETE FROM `" + table + "`;";
    // The rows of prepare() have to go first, or the demo's rows could meet the same IDs and the
    // load would fail. The names are put in backquotes because of `group`.
    server->database->exec(clear);
    server->database->exec(demo);

    // The first 28 characters of the defaults are {"Termstart":"","Termend":"". The demo sets only
    // these two dates to something else; the rest of its settings must equal the defaults, the
    // spring half among them.
    EXPECT_EQ(server->get("/api/college/").body,
              std::string(Defaults).replace(0, 28, R"({"Termstart":"2027-01-11","Termend":"2027-06-27")"));
    std::string want = "[";
    // Semesters with "Override":null are worked out from the year of entry, so this checks the
    // years in the demo and not values set by hand.
    for (int group = 1; group <= 6; ++group)
        want += std::string(group > 1 ? "," : "") + R"({"IDGroup":)" + std::to_string(group) + R"(,"Semester":)" +
                (group == 1 ? "4" : "2") + R"(,"Override":null})";
    EXPECT_EQ(server->get("/api/college/semesters/").body, want + "]\n");
    // Each group is counted only through load rows of its own semester: 4 for group 1, 2 for the
    // others. A group with no such row would be missing from the list, and DISTINCT keeps a group
    // with many rows from being repeated.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(DISTINCT id_group ORDER BY id_group) FROM subjectofgroup "
                                       "WHERE (id_group = 1 AND id_semester = 4) OR (id_group > 1 AND id_semester = 2)"),
              "1,2,3,4,5,6")
        << "every group has load in its current semester";
}

}  // namespace
