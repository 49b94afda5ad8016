// /api/weeks/: a generated week saved whole, listed, opened with its lessons and copied, over real
// HTTP against a real database.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <vector>
#include <set>
#include <tuple>

#include "server_fixture.hpp"

using namespace testing_support;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace {

// Tests of the saved-week API that share one server and database and lean on prepare() for a known
// start. Several insert week 1 under that fixed id, and others count savedweek rows, so a week
// left over from another test would break them. The helpers form a path: generated() or weekOf()
// makes a week, saveBody() wraps it into a request, save() posts it, and the test then reads the
// result through the API or straight from the tables.
class Weeks : public SharedServerTest<Weeks> {
public:
    static constexpr const char* database = "h18_weeks";

protected:
    // Semester 1: ИС-22 (26 students, split, a language taught by two teachers at once) and
    // ИС-21 (18, whole). Two rooms share the name 101; the later one is "101 №4" in a week.
    void prepare() override {
        // The order and the resets matter. DELETE leaves the id counter where it was, so the
        // counter of weeklesson is set back to 1 once the table is empty; the edit test counts on
        // its added lesson getting ID 5 after four inserted ones. The trigger is dropped because
        // two tests create weeklesson_refuses: left in place it would refuse writes in later
        // tests, and creating it a second time would fail. The counter of savedweek is not reset,
        // so tests that save through the API take the week's ID from the reply.
        server->database->exec(
            "DELETE FROM teacher; DELETE FROM classroom; DELETE FROM `group`; DELETE FROM subjectofgroup;"
            "DELETE FROM subject; DELETE FROM semester; DELETE FROM teacherroom; DELETE FROM savedweek;"
            "DELETE FROM weeklesson; DELETE FROM weekedit; ALTER TABLE weeklesson AUTO_INCREMENT = 1; DROP TRIGGER IF EXISTS weeklesson_refuses;"
            "INSERT INTO semester (id, weeksquantity) VALUES (1, 17);"
            "INSERT INTO classroom (id, name, iscomputer) VALUES (1, '101', 0), (2, 'Лаб-1', 1), (3, '205', 0), (4, '101', 0);"
            "INSERT INTO teacher (id, surname, name, patronymic, id_classroom) VALUES"
            " (1, 'Иванова', 'Анна', 'Сергеевна', 1), (2, 'Кузнецов', 'Алексей', 'Игоревич', 2),"
            " (3, 'Соколова', 'Мария', 'Андреевна', 3), (4, 'Егорова', 'Светлана', 'Ивановна', 4);"
            "INSERT INTO subject (id, name, shortname, id_stype) VALUES"
            " (1, 'Математика', 'Матем.', 1), (2, 'Программирование', 'ОАиП', 0), (3, 'Иностранный язык', 'Ин. яз.', 3);"
            "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES (1, 'ИС-21', 18), (2, 'ИС-22', 26);"
            "INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, hoursquantity) VALUES"
            " (1, 1, 1, 1, 1, 68), (2, 2, 1, 2, 1, 102), (3, 1, 2, 1, 1, 68), (4, 2, 2, 2, 1, 68), (5, 3, 2, 3, 1, 68);"
            "UPDATE subjectofgroup SET id_secondteacher = 4 WHERE id = 5;"
            // Two bells only, out of id order: later slots have no times.
            "DELETE FROM lesson; INSERT INTO lesson (id, timestart, timeend) VALUES (2, '09:25', '10:10'), (1, '08:30', '09:15');");
    }

    // Generates a week for semester 1 with the given seed and returns only its "week" part, in the
    // form a save takes. No token is sent, since generation does not ask for one. The status is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value; if
    // "week" is missing, at() throws and the test fails there.
    static boost::json::value generated(int seed) {
        const Reply reply = server->call({"POST", "/api/timetable/generate", R"({"semester":1,"seed":)" + std::to_string(seed) + "}", {}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return boost::json::parse(reply.body).as_object().at("week");
    }

    // Builds the body of a valid save; the defaults let a refusal case spoil one field and leave
    // the rest good. The default date, 2026-12-14, is a Monday, as a save demands. The seed in the
    // body is a fixed 5, whatever seed the week was generated with, so a test that reads it back
    // must expect 5.
    static std::string saveBody(const boost::json::value& week, const std::string& title = "Неделя",
                                const std::string& monday = "2026-12-14") {
        boost::json::object body{{"title", title}, {"monday", monday}, {"semester", 1}, {"seed", 5}, {"week", week}};
        return boost::json::serialize(body);
    }

    // Returns the reply unchecked, so that it serves accepted and refused saves alike. The token
    // is sent by default; pass {} as headers to post without one.
    static Reply save(const std::string& body, const Headers& headers = WithToken) {
        return server->call({"POST", "/api/weeks/", body, headers});
    }
};

using Key = std::tuple<std::int64_t, std::int64_t, std::string, std::string, std::string, std::string>;

// Every half of every row of the week that holds a lesson: day, slot, group, subject, teacher, room.
std::multiset<Key> halvesOf(const boost::json::value& week) {
    // A multiset, because a whole-group lesson gives two equal keys, one for each half. A plain
    // set would merge them, and a week that lost a half would still compare equal.
    std::multiset<Key> halves;
    const auto& days = week.as_array();
    // Only the first six days are read: index 6 is Sunday, where a save accepts no lessons. Days
    // count from 0 here but from 1 in a stored lesson, hence d + 1 in the key: Monday, index 0,
    // becomes day 1.
    for (std::size_t d = 0; d < 6; ++d)
        for (const auto& schedule : days[d].as_array()) {
            // A row's position in the table is its slot, counted from 0 as in the stored lessons,
            // so s goes into the key unchanged.
            const auto& table = schedule.at("Table").as_array();
            for (std::size_t s = 0; s < table.size(); ++s)
                for (int h = 0; h < 2; ++h) {
                    // Reads one column of the row for half h. An empty subject marks a half
                    // without a lesson, and such halves are left out of the result.
                    const auto text = [&](const char* key) { return std::string(table[s].at(key).as_array()[h].as_string()); };
                    if (!text("Subject").empty())
                        halves.insert({d + 1, s, std::string(schedule.at("Group").as_string()), text("Subject"),
                                       text("Teacher"), text("Cabinet")});
                }
        }
    return halves;
}

// The round trip: the generated week and the lessons read back by ID are both turned into the same
// multiset of named halves and compared. That way neither the order of the lessons nor the
// different shapes of the two replies matter.
TEST_F(Weeks, ASavedWeekOpensWithEveryLessonOfTheGeneratedOne) {
    const boost::json::value week = generated(7);
    const Reply saved = save(saveBody(week, "Первая неделя"));
    // ASSERT, because the ID can only be read from the body of a successful save.
    ASSERT_EQ(saved.status, 201) << saved.body;
    const std::int64_t id = boost::json::parse(saved.body).at("ID").as_int64();
    EXPECT_EQ(saved.header("Location"), "/api/weeks/" + std::to_string(id));

    const Reply opened = server->get("/api/weeks/" + std::to_string(id));
    ASSERT_EQ(opened.status, 200);
    EXPECT_EQ(opened.header("Content-Type"), "application/json");
    const auto body = boost::json::parse(opened.body).as_object();
    EXPECT_EQ(body.at("Title").as_string(), "Первая неделя");
    EXPECT_EQ(body.at("Monday").as_string(), "2026-12-14");
    EXPECT_EQ(body.at("Version").as_int64(), 1);
    EXPECT_EQ(body.at("Published").as_bool(), false);
    // This is the 5 that saveBody() writes, not the 7 the week was generated with: the seed is
    // stored as it was sent.
    EXPECT_EQ(body.at("Seed").as_int64(), 5);

    // The lessons, named again, give back the week's halves: a whole-group lesson both halves.
    const std::map<std::int64_t, std::string> groups{{1, "ИС-21"}, {2, "ИС-22"}}, subjects{{1, "Матем."}, {2, "ОАиП"}, {3, "Ин. яз."}},
        teachers{{1, "Иванова А.С."}, {2, "Кузнецов А.И."}, {3, "Соколова М.А."}, {4, "Егорова С.И."}},
        rooms{{1, "101"}, {2, "Лаб-1"}, {3, "205"}, {4, "101 №4"}};
    // The names here are written as the generator writes them, so the second room called 101 must
    // be "101 №4". The maps are read with at(), which throws on an ID outside the prepared data
    // and so fails the test instead of adding an empty name.
    std::multiset<Key> fromLessons;
    std::set<std::string> subgroupsOfLanguage;
    for (const auto& value : body.at("Lessons").as_array()) {
        const auto& l = value.as_object();
        const std::string subgroup(l.at("Subgroup").as_string());
        const Key key{l.at("Day").as_int64(), l.at("Slot").as_int64(), groups.at(l.at("IDGroup").as_int64()),
                      subjects.at(l.at("IDSubject").as_int64()), teachers.at(l.at("IDTeacher").as_int64()),
                      rooms.at(l.at("IDClassroom").as_int64())};
        fromLessons.insert(key);
        // A lesson with an empty subgroup is for the whole group and fills both halves of its row
        // in the generated week, so its key goes in twice. A maths lesson of ИС-21 thus gives two
        // equal keys from one stored lesson, while the two language lessons of ИС-22, A and B,
        // give one key each.
        if (subgroup.empty()) fromLessons.insert(key);
        // Element 3 of the key is the subject. The key itself holds no subgroup, so the subgroups
        // of the language are gathered apart. Had the language been stored as a whole-group
        // lesson, the set would hold an empty string.
        if (std::get<3>(key) == "Ин. яз.") subgroupsOfLanguage.insert(subgroup);
    }
    EXPECT_EQ(fromLessons, halvesOf(week));
    EXPECT_EQ(subgroupsOfLanguage, (std::set<std::string>{"A", "B"})) << "two teachers at once are two lessons";

    const auto list = boost::json::parse(server->get("/api/weeks/").body).as_array();
    // Exactly one week, which holds only because prepare() emptied savedweek. The ASSERT also
    // guards the access to list[0] below.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("ID").as_int64(), id);
    // The list gives the weeks without their lessons; those come only when a week is opened.
    EXPECT_FALSE(list[0].as_object().contains("Lessons"));
}

// Copies a saved week and compares the two as the API shows them: the copy has an ID and a title
// of its own and starts again at version 1, and its lessons equal the source's in everything but
// their identity.
TEST_F(Weeks, ACopyIsANewDraftWithTheSameLessons) {
    const Reply saved = save(saveBody(generated(3), "Осень"));
    const std::string id = std::to_string(boost::json::parse(saved.body).at("ID").as_int64());
    EXPECT_EQ(server->call({"POST", "/api/weeks/" + id + "/copy", "", {}}).status, 401);
    const Reply copied = server->call({"POST", "/api/weeks/" + id + "/copy", "", WithToken});
    ASSERT_EQ(copied.status, 201) << copied.body;
    const std::string copyId = std::to_string(boost::json::parse(copied.body).at("ID").as_int64());
    EXPECT_NE(copyId, id);

    auto original = boost::json::parse(server->get("/api/weeks/" + id).body).as_object();
    auto copy = boost::json::parse(server->get("/api/weeks/" + copyId).body).as_object();
    EXPECT_EQ(copy.at("Title").as_string(), "Осень (копия)");
    EXPECT_EQ(copy.at("Version").as_int64(), 1);
    // Removes the two fields that must differ, the lesson's own ID and the ID of its week, and
    // leaves everything else to be compared. It works on a copy of the array, so the week passed
    // in is not changed.
    const auto strip = [](boost::json::object& week) {
        boost::json::array lessons = week.at("Lessons").as_array();
        for (auto& l : lessons) {
            l.as_object().erase("ID");
            l.as_object().erase("IDWeek");
        }
        return lessons;
    };
    // JSON arrays compare element by element, so the copy must also list its lessons in the same
    // order as its source.
    EXPECT_EQ(strip(copy), strip(original));
    // The token is sent here, so the 404 comes from the missing week and not from a missing login.
    EXPECT_EQ(server->call({"POST", "/api/weeks/99/copy", "", WithToken}).status, 404);
}

// Starts from one good generated week and spoils one thing in each save, so that the status and
// the text belong to that fault alone. The first case sends an unspoiled week without a token,
// which shows that the token alone decides it.
TEST_F(Weeks, RefusalsStoreNothingAndSayWhy) {
    const boost::json::value week = generated(1);
    boost::json::value withStranger = week;
    // The first lesson of Monday's first group, wherever it stands.
    for (auto& row : withStranger.as_array()[0].as_array()[0].at("Table").as_array()) {
        // Rows with an empty first half are passed over, since the unknown teacher has to stand on
        // a real lesson for the save to look the name up. The break after the change leaves the
        // other lessons of the week as they were.
        if (row.at("Subject").as_array()[0].as_string().empty()) continue;
        row.at("Teacher").as_array()[0] = "Никто Н.Н.";
        break;
    }
    boost::json::value onSunday = week;
    // Monday's tables are put on index 6, the seventh day. The lessons are good in themselves and
    // clash with nothing there, so Sunday is the only reason left to refuse them.
    onSunday.as_array()[6] = week.as_array()[0];
    // The error is a part of the reply, looked up with find(). A Tuesday (2026-12-15) and a date
    // that does not exist (2026-02-30) are answered with the same text, as neither is the date of
    // a Monday.
    const struct {
        const char* what;
        std::string body;
        Headers headers;
        int status;
        std::string error;
    } cases[] = {
        {"no token", saveBody(week), {}, 401, "unauthorized"},
        {"not JSON", "{", WithToken, 400, "тело запроса"},
        {"no title", saveBody(week, ""), WithToken, 400, "название недели"},
        {"a Tuesday", saveBody(week, "Неделя", "2026-12-15"), WithToken, 400, "дата понедельника"},
        {"no such date", saveBody(week, "Неделя", "2026-02-30"), WithToken, 400, "дата понедельника"},
        {"a week of six days", saveBody(boost::json::array(6)), WithToken, 400, "7 дней"},
        {"a teacher of no record", saveBody(withStranger), WithToken, 400, "нет преподавателя «Никто Н.Н.»"},
        {"lessons on Sunday", saveBody(onSunday), WithToken, 400, "в воскресенье"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = save(c.body, c.headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.body.find(c.error), std::string::npos) << c.error << " in " << reply.body;
    }
    // Counted once after all the cases, so a week stored by any one of them shows here.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM savedweek"), "0");

    // A token goes with each call, so none of these can end in 401. No week is stored at this
    // point, yet GET on /api/weeks/1/copy gives 405 and not 404: the method is judged before the
    // week is looked up. An unknown word in that place, "other", is a 404.
    const struct {
        const char* method;
        const char* target;
        int status;
    } paths[] = {{"DELETE", "/api/weeks/", 405}, {"GET", "/api/weeks/0", 404}, {"GET", "/api/weeks/x", 404},
                 {"GET", "/api/weeks/7", 404},  {"GET", "/api/weeks/1/other", 404}, {"GET", "/api/weeks/1/copy", 405}};
    for (const auto& p : paths) EXPECT_EQ(server->call({p.method, p.target, "", WithToken}).status, p.status) << p.target;
}

// The expected content of a view is worked out from the whole week: its lessons are filtered by
// the record's ID and given their bell times, then compared with what the view answers.
TEST_F(Weeks, AGroupsATeachersAndARoomsViewHoldTheirLessonsWithTheirBells) {
    const Reply saved = save(saveBody(generated(4)));
    const std::string id = std::to_string(boost::json::parse(saved.body).at("ID").as_int64());
    const auto all = boost::json::parse(server->get("/api/weeks/" + id).body).at("Lessons").as_array();
    // key is the lesson field that ties it to the record, and of is the record's ID. Teacher 4 is
    // the language's second teacher, so her view can only hold subgroup lessons.
    const struct {
        std::string kind;
        const char* key;
        std::int64_t of;
    } views[] = {{"group", "IDGroup", 2}, {"teacher", "IDTeacher", 4}, {"room", "IDClassroom", 1}};
    // Keyed by slot, which counts from 0, while the bells in the database are numbered from 1:
    // slot 0 has the times of bell 1. Slots 2 and up have no bell, and their lessons must carry
    // empty strings in both fields, not leave them out.
    const std::map<std::int64_t, std::pair<std::string, std::string>> bells{{0, {"08:30", "09:15"}}, {1, {"09:25", "10:10"}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.kind);
        const Reply reply = server->get("/api/weeks/" + id + "/" + v.kind + "/" + std::to_string(v.of));
        ASSERT_EQ(reply.status, 200) << reply.body;
        const auto body = boost::json::parse(reply.body).as_object();
        EXPECT_EQ(body.at("ID").as_int64(), std::stoll(id));
        boost::json::array expected;
        for (const auto& lesson : all) {
            if (lesson.at(v.key).as_int64() != v.of) continue;
            boost::json::object withBells = lesson.as_object();
            const auto bell = bells.find(lesson.at("Slot").as_int64());
            withBells["Timestart"] = bell != bells.end() ? bell->second.first : "";
            withBells["Timeend"] = bell != bells.end() ? bell->second.second : "";
            expected.push_back(withBells);
        }
        // Without this a view that answers nothing would pass for a record that has no lessons in
        // this week, and the comparison below would prove nothing.
        EXPECT_FALSE(expected.empty());
        // The order counts too: a view must list its lessons in the order in which the whole week
        // lists them.
        EXPECT_EQ(body.at("Lessons").as_array(), expected);
    }
    const struct {
        const char* method;
        std::string target;
        int status;
    } refused[] = {{"GET", "/api/weeks/" + id + "/group/9", 404}, {"GET", "/api/weeks/99/group/2", 404},
                   {"GET", "/api/weeks/" + id + "/pupil/2", 404}, {"GET", "/api/weeks/" + id + "/room/x", 404},
                   {"POST", "/api/weeks/" + id + "/teacher/1", 405}};
    for (const auto& r : refused) EXPECT_EQ(server->call({r.method, r.target, "", WithToken}).status, r.status) << r.target;
    // Each view names what it did not find, the record before the week.
    const std::pair<std::string, std::string> missing[] = {
        {"/api/weeks/" + id + "/group/9", "нет группы с ID 9"},
        {"/api/weeks/" + id + "/teacher/99", "нет преподавателя с ID 99"},
        {"/api/weeks/" + id + "/room/99", "нет аудитории с ID 99"},
        {"/api/weeks/99/group/2", "нет недели с ID 99"},
        {"/api/weeks/99/room/99", "нет аудитории с ID 99"},
    };
    // The whole body is compared, with its final newline. In the last case both the week and the
    // room are missing, and the text must name the room.
    for (const auto& [target, text] : missing)
        EXPECT_EQ(server->get(target).body, "{\"Error\":\"" + text + "\"}\n") << target;
}

// One lesson of a week laid out by hand, in the form the generation answers: a group's row on a day
// and at a pair, with its two halves (the same for a whole-group lesson).
struct Half {
    // All three are the names a save looks up, not IDs. A Half left empty, written {}, is a half
    // of the group without a lesson.
    std::string subject, teacher, room;
};
// The slot counts from 0 while the messages count pairs from 1: slot 4 is "5 пара". Filling only
// one of a and b makes a lesson of subgroup A or B; filling both with different lessons makes two
// lessons at once.
struct Placed {
    std::size_t day;  // 0 is Monday
    std::string group;
    std::size_t slot;
    Half a, b;
};
// Puts the same lesson into both halves, which is how a generated week shows a lesson of the whole
// group; the save then stores it as one lesson with an empty subgroup.
Placed whole(std::size_t day, std::string group, std::size_t slot, Half lesson) {
    return {day, std::move(group), slot, lesson, lesson};
}

// Each Placed is a group table of its own, so that a group may be given twice on one day.
boost::json::value weekOf(const std::vector<Placed>& lessons) {
    // Seven days even when no lesson is given, because a save refuses a week of any other length.
    // The days without lessons stay empty arrays.
    boost::json::array days(7, boost::json::array());
    for (const Placed& p : lessons) {
        boost::json::array table;
        // Slots run from 0 to 10, and a row is known by its position alone, so the rows without a
        // lesson must be written out too. For slot 4, rows 0 to 3 and 5 to 10 get the empty half
        // on both sides.
        for (std::size_t s = 0; s < 11; ++s) {
            const Half none;
            const Half& a = s == p.slot ? p.a : none;
            const Half& b = s == p.slot ? p.b : none;
            table.push_back(boost::json::object{{"Subject", boost::json::array{a.subject, b.subject}},
                                                {"Teacher", boost::json::array{a.teacher, b.teacher}},
                                                {"Cabinet", boost::json::array{a.room, b.room}}});
        }
        days[p.day].as_array().push_back(boost::json::object{{"Group", p.group}, {"Table", table}});
    }
    return days;
}

// A save is checked as an edit is, every lesson where it stands, and a refused week stores
// nothing: the first problems are named in the words of an edit.
TEST_F(Weeks, ASaveIsCheckedAsEveryEditIs) {
    // Room 205 gets 20 places: too few for the whole of ИС-22 (26), enough for a half of it (13).
    // So one case below is refused for its size, while the split lessons at the end of the test
    // may use the same room.
    server->database->exec("UPDATE classroom SET placequantity = 20 WHERE id = 3");
    // Teachers and rooms are named as a generated week names them, for the save finds its records
    // by these texts. Egorova's room is the second one called 101 and so must be given as "101
    // №4".
    const Half maths{"Матем.", "Иванова А.С.", "101"}, programming{"ОАиП", "Кузнецов А.И.", "Лаб-1"};
    const Half languageA{"Ин. яз.", "Соколова М.А.", "205"}, languageB{"Ин. яз.", "Егорова С.И.", "101 №4"};
    // Needed because saveBody() fixes the semester at 1. It also leaves the seed out of the body.
    const auto withSemester = [](const boost::json::value& week, std::int64_t semester) {
        return boost::json::serialize(boost::json::object{
            {"title", "Неделя"}, {"monday", "2026-12-14"}, {"semester", semester}, {"week", week}});
    };
    // Where it can, a case leaves only one rule to break: two lessons of one group at once have
    // different teachers and rooms, so only the group clashes. In the case with several problems
    // the texts come in the order of the days, joined by "; ". The title with a NUL gives its
    // length, 12 bytes for each word and 1 for the NUL, 25 in all; a plain literal would end at
    // the NUL.
    const struct {
        const char* what;
        std::string body;
        int status;
        std::string error;
    } cases[] = {
        {"one teacher and one room in two groups at once",
         saveBody(weekOf({whole(0, "ИС-21", 0, maths), whole(0, "ИС-22", 0, maths)})), 409,
         "неделя не сохранена: преподаватель Иванова А.С. уже ведёт ИС-21 в понедельник, 1 пара"},
        {"one room in two groups at once",
         saveBody(weekOf({whole(0, "ИС-21", 0, maths), whole(0, "ИС-22", 0, {"ОАиП", "Кузнецов А.И.", "101"})})), 409,
         "аудитория 101 уже занята группой ИС-21 в понедельник, 1 пара"},
        {"a lesson given twice",
         saveBody(weekOf({whole(2, "ИС-21", 4, maths), whole(2, "ИС-21", 4, maths)})), 409,
         "преподаватель Иванова А.С. уже ведёт ИС-21 в среду, 5 пара"},
        {"two lessons of one group at once",
         saveBody(weekOf({whole(0, "ИС-21", 1, maths), whole(0, "ИС-21", 1, programming)})), 409,
         "у группы ИС-21 уже есть занятие в понедельник, 2 пара: Матем."},
        {"a subgroup's lesson beside the whole group's",
         saveBody(weekOf({whole(1, "ИС-22", 0, maths), {1, "ИС-22", 0, languageA, {}}})), 409,
         "у группы ИС-22 уже есть занятие во вторник, 1 пара: Матем."},
        {"a room too small", saveBody(weekOf({whole(0, "ИС-22", 0, {"Матем.", "Иванова А.С.", "205"})})), 409,
         "в аудитории 205 20 мест, а на занятии 26 студентов"},
        {"computer practice outside a computer room",
         saveBody(weekOf({{0, "ИС-22", 0, {"ОАиП", "Кузнецов А.И.", "101"}, {}}})), 409,
         "практика по дисциплине ОАиП идёт в компьютерном классе, а аудитория 101 не такая"},
        {"several problems, the first named",
         saveBody(weekOf({whole(0, "ИС-21", 0, maths), whole(0, "ИС-22", 0, maths), whole(3, "ИС-21", 2, programming),
                          whole(3, "ИС-22", 2, programming)})),
         409,
         "неделя не сохранена: преподаватель Иванова А.С. уже ведёт ИС-21 в понедельник, 1 пара; "
         "преподаватель Кузнецов А.И. уже ведёт ИС-21 в четверг, 3 пара"},
        {"a semester that does not exist", withSemester(weekOf({whole(0, "ИС-21", 0, maths)}), 999999), 400,
         "нет семестра с ID 999999"},
        {"a title XML cannot hold", saveBody(weekOf({}), "Неделя \xEF\xBF\xBE"), 400,
         "название недели: символ U+FFFE недопустим"},
        {"a title with U+FFFF", saveBody(weekOf({}), "\xEF\xBF\xBF"), 400, "символ U+FFFF недопустим"},
        {"a title cut by a NUL", saveBody(weekOf({}), std::string("Неделя\0вторая", 25)), 400, "символ U+0000 недопустим"},
        {"a title of two lines", saveBody(weekOf({}), "Неделя\nвторая"), 400, "символ U+000A недопустим"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = save(c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.body.find(c.error), std::string::npos) << c.error << " in " << reply.body;
    }
    // Both tables are counted, so neither a week without its lessons nor lessons without their
    // week may remain after a refusal.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM savedweek"), "0");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM weeklesson"), "0");

    // What an edit lets stand is saved: two teachers with the halves of one group at once, each in
    // a room of their own; a whole-group lesson beside another group's; computer practice in a
    // computer room; the theory of a computer subject given by two teachers at once (the halves
    // of one lesson, which needs no computers).
    const Reply saved = save(saveBody(weekOf({{0, "ИС-22", 0, languageA, languageB}, whole(0, "ИС-21", 0, maths),
                                              {0, "ИС-22", 1, programming, {}},
                                              {0, "ИС-22", 2, {"ОАиП", "Кузнецов А.И.", "101"}, {"ОАиП", "Соколова М.А.", "205"}}})));
    EXPECT_EQ(saved.status, 201) << saved.body;
    // Six lessons from four placings: the language gives 2 (A and B), the maths of ИС-21 gives 1
    // because its halves are equal, the practice gives 1 for subgroup A, and the theory with two
    // teachers gives 2.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM weeklesson"), "6");
}

// The generation seats every lesson as the save's check does, so that the office's week saves as
// it was generated: Иванова's preferred room holds ИС-21 (18) but not ИС-22 (26), whose maths takes
// her second room; the language's second teacher has only a room of 12, one short of ИС-22's half
// (13, which Соколова's room of 13 holds), so the language is left out and the report says why.
TEST_F(Weeks, AGeneratedWeekSeatsEveryLessonAsTheSaveChecksIt) {
    // Both rooms of Иванова are entered in teacherroom with their preference: room 1 first, now
    // with 20 places, then the new room 310 with 30. ИС-22 with its 26 students fits only the
    // second.
    server->database->exec(
        "UPDATE classroom SET placequantity = 20 WHERE id = 1; UPDATE classroom SET placequantity = 13 WHERE id = 3;"
        "UPDATE classroom SET placequantity = 12 WHERE id = 4;"
        "INSERT INTO classroom (id, name, iscomputer, placequantity) VALUES (5, '310', 0, 30);"
        "INSERT INTO teacherroom (id_teacher, id_classroom, preference) VALUES (1, 1, 1), (1, 5, 2);");
    // Several seeds, so that the result does not hang on one lucky arrangement. The weeks pile up
    // in the database, all with the same Monday, and that must not stop the next save.
    for (const int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        const boost::json::object reply = boost::json::parse(
            server->call({"POST", "/api/timetable/generate", R"({"semester":1,"seed":)" + std::to_string(seed) + "}", {}}).body)
            .as_object();
        std::set<std::string> roomsOfMaths;  // ИС-22's
        for (const Key& half : halvesOf(reply.at("week"))) {
            if (std::get<2>(half) == "ИС-22" && std::get<3>(half) == "Матем.") roomsOfMaths.insert(std::get<5>(half));
            // Neither half of the language may be placed. Half A would have a teacher and a room,
            // but the two halves are taught at once, so a lack of room for B leaves out both.
            EXPECT_NE(std::get<3>(half), "Ин. яз.") << "half B of the language has no room that seats it";
        }
        EXPECT_TRUE(roomsOfMaths.contains("310"));
        // Stays empty when the report has no entry for the language of ИС-22, and the comparison
        // below then fails.
        std::string languageReason;
        for (const auto& entry : reply.at("report").as_array()) {
            if (entry.at("group") != "ИС-22") continue;
            if (entry.at("subject") == "Ин. яз.") languageReason = entry.at("reason").as_string();
            if (entry.at("subject") == "Матем.") {
                // The tighter rooms must cost no maths lesson: as many are placed as were asked
                // for.
                EXPECT_EQ(entry.at("placed"), entry.at("asked"));
            }
        }
        EXPECT_EQ(languageReason, "полная неделя невозможна: у второго преподавателя Егорова С.И. нет аудитории на 13 мест");

        // The point of the test: whatever room the generator chose has to pass the check a save
        // makes, or the week is answered with 409.
        const Reply saved = save(saveBody(reply.at("week"), "Неделя " + std::to_string(seed)));
        EXPECT_EQ(saved.status, 201) << saved.body;
    }
}

// Sub-routes are whole segments of the path as sent: a longer word is no sub-route, and an
// escaped slash is never a separator.
TEST_F(Weeks, SubRoutesMatchWholeSegmentsOnly) {
    // A real week and a real lesson with the version the requests give. If a path were wrongly
    // taken for a sub-route, the request would succeed and leave a trace, instead of getting a 404
    // merely because the week is missing.
    server->database->exec(
        "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES (1, 'Пути', '2026-12-14', 1, 1);"
        "INSERT INTO weeklesson (id, id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (1, 1, 1, 0, 1, '', 1, 1, 1)");
    // The slash is tried as %2F and as %2f, since hex digits in an escape may be of either case.
    // The last two paths show that other escapes are still decoded: %31 is "1" and %68 is "h", so
    // they open week 1 and its history.
    const struct {
        const char* method;
        const char* target;
        std::string body;
        int status;
    } paths[] = {
        {"PATCH", "/api/weeks/1/lessonsX1", R"({"Version":1,"Slot":3})", 404},
        {"PATCH", "/api/weeks/1/lessons/1/x", R"({"Version":1,"Slot":3})", 404},
        {"PATCH", "/api/weeks/1/lessons%2F1", R"({"Version":1,"Slot":3})", 404},
        {"PATCH", "/api/weeks/1%2flessons%2f1", R"({"Version":1,"Slot":3})", 404},
        {"POST", "/api/weeks/1%2fcopy", "", 404},
        {"POST", "/api/weeks/1%2Fcopy", "", 404},
        {"POST", "/api/weeks/1/copyX", "", 404},
        {"POST", "/api/weeks/1/publishX", R"({"Version":1})", 404},
        {"POST", "/api/weeks/1%2Fpublish", R"({"Version":1})", 404},
        {"GET", "/api/weeks/1/historyX", "", 404},
        {"GET", "/api/weeks/1%2Fhistory", "", 404},
        {"GET", "/api/weeks/1/group%2F1", "", 404},
        {"GET", "/api/weeks/1/xlsxX/group", "", 404},
        {"GET", "/api/weeks/1%2Fxlsx%2Fgroup", "", 404},
        {"GET", "/api/weeks/currentX", "", 404},
        {"GET", "/api/weeks/1/", "", 404},
        // An escape of anything but a slash is the character it stands for.
        {"GET", "/api/weeks/%31", "", 200},
        {"GET", "/api/weeks/1/%68istory", "", 200},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(std::string(p.method) + " " + p.target);
        const Reply reply = server->call({p.method, p.target, p.body, WithToken});
        EXPECT_EQ(reply.status, p.status) << reply.body;
    }
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM savedweek"), "1") << "no copy was made";
    // Version and published flag, joined: still 1 and 0. A publish that got through would have
    // changed both.
    EXPECT_EQ(server->database->scalar("SELECT CONCAT(version, '|', published) FROM savedweek"), "1|0");
    EXPECT_EQ(server->database->scalar("SELECT slot FROM weeklesson WHERE id = 1"), "0") << "no lesson moved";
}

// A change to what a lesson already is writes nothing; bodies that cannot be read are told in the
// clerk's words, never in the reader's ("into field Version of type *uint64").
TEST_F(Weeks, AnEditThatChangesNothingKeepsTheVersionAndRefusalsArePlainRussian) {
    server->database->exec(
        "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES (1, 'Без перемен', '2026-12-14', 1, 1);"
        "INSERT INTO weeklesson (id, id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (1, 1, 1, 0, 1, '', 1, 1, 1)");
    // The first body gives no field to change, the second gives four fields with the values the
    // lesson already has. Both must be answered 200 with the version as it was.
    for (const char* body : {R"({"Version":1})", R"({"Version":1,"Day":1,"Slot":0,"IDTeacher":1,"IDClassroom":1})"}) {
        SCOPED_TRACE(body);
        const Reply reply = server->call({"PATCH", "/api/weeks/1/lessons/1", body, WithToken});
        EXPECT_EQ(reply.status, 200);
        // rfind with position 0 can match only at the start, so this tests that the body begins
        // with the given text; the fields after the slot are left open.
        EXPECT_EQ(reply.body.rfind(R"({"Version":1,"Lesson":{"ID":1,"IDWeek":1,"Day":1,"Slot":0,)", 0), 0u) << reply.body;
    }
    EXPECT_EQ(server->database->scalar("SELECT version FROM savedweek WHERE id = 1"), "1");
    // An edit that changes nothing leaves no entry in the history either.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM weekedit"), "0");

    // Covers a wrong type (text, list, true), a negative number, a fraction, JSON that breaks off
    // and a body that is no object. The message names the field at fault where there is one;
    // otherwise it says what the body must be.
    const struct {
        const char* method;
        const char* target;
        const char* body;
        const char* error;  // the whole {"Error"}
    } refused[] = {
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":"1"})", R"("Version": нужно целое число от 0)"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":1,"Slot":-1})", R"("Slot": нужно целое число от 0)"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":1.5})", R"("Version": нужно целое число от 0)"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":[1]})", R"("Version": нужно целое число от 0)"},
        {"POST", "/api/weeks/1/lessons/", R"({"Version":1,"Subgroup":1})", R"("Subgroup": нужен текст)"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":)", R"(тело запроса должно быть объектом с "Version")"},
        {"DELETE", "/api/weeks/1/lessons/1", R"([1])", R"(тело запроса должно быть объектом с "Version")"},
        {"POST", "/api/weeks/1/publish", R"({"Version":true})", R"(нужна версия недели, которую вы публикуете: {"Version": …})"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.method) + " " + r.body);
        const Reply reply = server->call({r.method, r.target, r.body, WithToken});
        EXPECT_EQ(reply.status, 400);
        // The expected body goes through the serializer because the texts hold quotation marks,
        // which must be escaped inside the JSON.
        EXPECT_EQ(reply.body, boost::json::serialize(boost::json::object{{"Error", r.error}}) + "\n");
    }
    EXPECT_EQ(server->database->scalar("SELECT version FROM savedweek WHERE id = 1"), "1");
}

// Hand edits, one after another on one week: each is checked where the lesson would stand, a
// stale version is refused, and what was done is kept with who did it.
TEST_F(Weeks, EditsAreCheckedVersionedAndKept) {
    // On Monday's first pair ИС-21 has maths with teacher 1 in room 1, and ИС-22 has its language
    // in rooms 3 and 4; lesson 2, maths of ИС-22, follows on the second pair. Room 2 is cut to 10
    // places so that a whole group is too many for it.
    server->database->exec(
        "UPDATE classroom SET placequantity = 10 WHERE id = 2;"
        "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES (1, 'Правки', '2026-12-14', 1, 1);"
        "INSERT INTO weeklesson (id, id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (1, 1, 1, 0, 1, '', 1, 1, 1), (2, 1, 1, 1, 2, '', 1, 1, 1),"
        " (3, 1, 1, 0, 2, 'A', 3, 3, 3), (4, 1, 1, 0, 2, 'B', 3, 4, 4)");
    // The order of the steps matters, as each builds on the week the earlier ones left. Only three
    // succeed, and each raises the version by one: the PATCH of lesson 2 makes it 2, the added
    // lesson 3, the removal 4. A refused step leaves it alone, so the next request gives the same
    // version again. The second DELETE gives the current version and so reaches the missing
    // lesson: 404, not 409.
    const struct {
        const char* method;
        const char* target;
        std::string body;
        int status;
        std::string reply;  // a part of it
    } steps[] = {
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Version":1,"Slot":0})", 409,
         "преподаватель Иванова А.С. уже ведёт ИС-21 в понедельник, 1 пара"},
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Version":0,"Slot":2})", 409, "её версия 1, а не 0"},
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Slot":2})", 400, "Version"},
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Version":1,"Day":7})", 400, "день"},
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Version":1,"Slot":2,"IDClassroom":3})", 200, R"({"Version":2,"Lesson":{"ID":2,)"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":1,"IDClassroom":3})", 409, "её версия 2"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":2,"IDClassroom":3})", 409,
         "аудитория 205 уже занята группой ИС-22 в понедельник, 1 пара"},
        {"POST", "/api/weeks/1/lessons/",
         R"({"Version":2,"Day":1,"Slot":0,"IDGroup":2,"Subgroup":"","IDSubject":1,"IDTeacher":2,"IDClassroom":2})", 409,
         "у группы ИС-22 (подгруппа A) уже есть занятие в понедельник, 1 пара"},
        {"POST", "/api/weeks/1/lessons/",
         R"({"Version":2,"Day":2,"Slot":0,"IDGroup":2,"Subgroup":"","IDSubject":1,"IDTeacher":2,"IDClassroom":2})", 409,
         "в аудитории Лаб-1 10 мест, а на занятии 26 студентов"},
        {"POST", "/api/weeks/1/lessons/",
         R"({"Version":2,"Day":2,"Slot":0,"IDGroup":2,"Subgroup":"A","IDSubject":2,"IDTeacher":2,"IDClassroom":1})", 409,
         "компьютерном классе"},
        {"POST", "/api/weeks/1/lessons/",
         R"({"Version":2,"Day":2,"Slot":0,"IDGroup":2,"Subgroup":"B","IDSubject":1,"IDTeacher":2,"IDClassroom":1})", 201,
         R"({"Version":3,"Lesson":{"ID":5,"IDWeek":1,"Day":2,"Slot":0,"IDGroup":2,"Subgroup":"B")"},
        {"DELETE", "/api/weeks/1/lessons/1", R"({"Version":3})", 200, R"({"Version":4,"Lesson":{"ID":1,)"},
        {"DELETE", "/api/weeks/1/lessons/1", R"({"Version":4})", 404, "нет занятия с ID 1"},
        {"PATCH", "/api/weeks/9/lessons/1", R"({"Version":1})", 404, "нет недели с ID 9"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.method) + " " + step.target + " " + step.body);
        const Reply reply = server->call({step.method, step.target, step.body, WithToken});
        EXPECT_EQ(reply.status, step.status);
        EXPECT_NE(reply.body.find(step.reply), std::string::npos) << reply.body;
    }
    // The version is the current one and the move would be possible, so only the missing token can
    // explain the 401.
    EXPECT_EQ(server->call({"PATCH", "/api/weeks/1/lessons/2", R"({"Version":4,"Slot":3})", {}}).status, 401);

    const auto week = boost::json::parse(server->get("/api/weeks/1").body).as_object();
    EXPECT_EQ(week.at("Version").as_int64(), 4);
    std::set<std::int64_t> ids;
    for (const auto& l : week.at("Lessons").as_array()) ids.insert(l.at("ID").as_int64());
    EXPECT_EQ(ids, (std::set<std::int64_t>{2, 3, 4, 5}));
    // Slot 2 and room 3, as the one accepted PATCH set them. The request without a token, which
    // asked for slot 3, has changed nothing.
    EXPECT_EQ(server->database->scalar("SELECT CONCAT(slot, '|', id_classroom) FROM weeklesson WHERE id = 2"), "2|3");

    const auto history = boost::json::parse(server->get("/api/weeks/1/history").body).as_array();
    // Must stop the test if it fails: the loop below takes starts[i], which has three elements.
    ASSERT_EQ(history.size(), 3u);
    const char* starts[] = {"изменено занятие №2: ИС-22, Матем., Иванова А.С., ауд. 101, в понедельник, 2 пара → ",
                            "добавлено занятие №5", "убрано занятие №1"};
    for (std::size_t i = 0; i < history.size(); ++i) {
        // An entry holds the version its edit produced, and the oldest comes first. The week began
        // at version 1, so the entries at 0, 1 and 2 have versions 2, 3 and 4.
        EXPECT_EQ(history[i].at("Version").as_int64(), static_cast<std::int64_t>(i + 2));
        EXPECT_EQ(history[i].at("Who").as_string(), "tests");
        EXPECT_EQ(std::string(history[i].at("What").as_string()).rfind(starts[i], 0), 0u) << history[i].at("What");
    }
}

// Publishing makes one week the current one and puts its lessons into the group timetable
// entries of its groups, in place of theirs; other groups' entries stay.
TEST_F(Weeks, APublishedWeekIsTheCurrentOneAndFillsItsGroupsTimetableEntries) {
    // Group 1 has an old Friday entry that must give way and group 3 one that must stay, as the
    // week holds no lesson of group 3. Week 2 is there to take over as the current one. In the
    // result checked below an entry reads group:weekday:subject/lesson number/room, so
    // "1:monday:2/2/2" is group 1's lesson at slot 1, which has bell 2.
    server->database->exec(
        "DELETE FROM schedule; DELETE FROM scheduleofgroup;"
        "INSERT INTO `group` (id, groupnumber, studentsquantity) VALUES (3, 'ЭК-23', 20);"
        "INSERT INTO schedule (id, is_short, id_group, is_even_week, weekday) VALUES (50, 0, 1, 0, 'friday'), (51, 0, 3, 0, 'friday');"
        "INSERT INTO scheduleofgroup (id_subject, id_group, id_schedule, id_lessonnumber, id_classroom) VALUES"
        " (3, 1, 50, 1, 3), (3, 3, 51, 1, 3);"
        "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES (1, 'Опубликовать', '2026-12-14', 1, 1),"
        " (2, 'Другая', '2026-12-21', 1, 1);"
        "INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (1, 1, 0, 1, '', 1, 1, 1), (1, 1, 1, 1, '', 2, 2, 2), (1, 2, 3, 2, 'A', 3, 3, 3), (1, 2, 3, 2, 'B', 3, 4, 4),"
        " (2, 1, 0, 2, '', 1, 1, 1)");
    // The refusals come before the publish that succeeds, while the version is still 1: nothing is
    // current yet, a body without a version is a 400, a missing token a 401 and a stale version a
    // 409.
    EXPECT_EQ(server->get("/api/weeks/current").status, 404);
    EXPECT_EQ(server->call({"POST", "/api/weeks/1/publish", "{}", WithToken}).status, 400);
    EXPECT_EQ(server->call({"POST", "/api/weeks/1/publish", R"({"Version":1})", {}}).status, 401);
    EXPECT_EQ(server->call({"POST", "/api/weeks/1/publish", R"({"Version":0})", WithToken}).status, 409);
    const Reply published = server->call({"POST", "/api/weeks/1/publish", R"({"Version":1})", WithToken});
    EXPECT_EQ(published.status, 200);
    // Publishing counts as a change and raises the version, so anyone who opened the week before
    // must open it again to edit it.
    EXPECT_EQ(published.body, "{\"Version\":2}\n");

    const auto current = boost::json::parse(server->get("/api/weeks/current").body).as_object();
    EXPECT_EQ(current.at("ID").as_int64(), 1);
    EXPECT_EQ(current.at("Published").as_bool(), true);
    // Group 1 has Monday only now; group 2 Tuesday, its two halves one entry each; group 3 is kept.
    // Slot 3 has no bell (two bells only): lesson number 0.
    EXPECT_EQ(server->database->scalar(
                  "SELECT GROUP_CONCAT(CONCAT(s.id_group, ':', s.weekday, ':', g.id_subject, '/', g.id_lessonnumber, '/', "
                  "g.id_classroom) ORDER BY s.id_group, g.id_lessonnumber, g.id_classroom) FROM schedule s "
                  "JOIN scheduleofgroup g ON g.id_schedule = s.id"),
              "1:monday:1/1/1,1:monday:2/2/2,2:tuesday:3/0/3,2:tuesday:3/0/4,3:friday:3/1/3");
    // When the old timetable of a group is replaced, its entries must go with it; one that still
    // pointed to the removed schedule 50 would be counted here.
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM scheduleofgroup WHERE id_schedule NOT IN (SELECT id FROM schedule)"), "0");

    // Week 2 is still at version 1, since versions are counted for each week on its own.
    // Publishing it must also take the flag from week 1, so that only one week is current.
    ASSERT_EQ(server->call({"POST", "/api/weeks/2/publish", R"({"Version":1})", WithToken}).status, 200);
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(id, ':', published ORDER BY id) FROM savedweek"), "1:0,2:1");
    const auto history = boost::json::parse(server->get("/api/weeks/1/history").body).as_array();
    // One entry, for its own publish. The refused attempts and the loss of the flag to week 2
    // leave none.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].at("What").as_string(), "неделя опубликована");
    EXPECT_EQ(history[0].at("Who").as_string(), "tests");
}

// What the stores of edits and publishes turn down, replied whole: the status and the text each
// refusal has always had, and nothing written. A write the database refuses is an outage (503).
TEST_F(Weeks, EveryRefusalOfAnEditOrAPublishIsRepliedWhole) {
    // The week starts at version 3, so 2 and 1 are stale. Lesson 2 differs from lesson 1 in group
    // and room and shares only its teacher, so moving it to slot 0 can clash on the teacher alone.
    // Slot 5 is a valid slot and passes the checks, so the trigger refuses the move at the write
    // itself.
    server->database->exec(
        "INSERT INTO savedweek (id, title, monday, id_semester, version) VALUES (1, 'Отказы', '2026-12-14', 1, 3);"
        "INSERT INTO weeklesson (id, id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom) VALUES"
        " (1, 1, 1, 0, 1, '', 1, 1, 1), (2, 1, 1, 1, 2, '', 1, 1, 3);"
        "CREATE TRIGGER weeklesson_refuses BEFORE UPDATE ON weeklesson FOR EACH ROW "
        "IF NEW.slot = 5 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not at slot 5'; END IF");
    // An ID in the path that has no record is a 404, while one in the body, such as teacher 8, is
    // a 400.
    const struct {
        const char* method;
        const char* target;
        const char* body;
        int status;
        const char* error;  // the whole {"Error"}
    } refused[] = {
        {"PATCH", "/api/weeks/9/lessons/1", R"({"Version":3})", 404, "нет недели с ID 9"},
        {"DELETE", "/api/weeks/1/lessons/7", R"({"Version":3})", 404, "в неделе 1 нет занятия с ID 7"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":2,"Slot":2})", 409,
         "неделю уже изменили: её версия 3, а не 2; откройте её заново"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":3,"Slot":11})", 400, "пара — от 0 до 10"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":3,"IDTeacher":8})", 400, "нет преподавателя с ID 8"},
        {"PATCH", "/api/weeks/1/lessons/2", R"({"Version":3,"Slot":0})", 409,
         "преподаватель Иванова А.С. уже ведёт ИС-21 в понедельник, 1 пара"},
        {"PATCH", "/api/weeks/1/lessons/1", R"({"Version":3,"Slot":5})", 503, "база данных не ответила; правка не сохранена"},
        {"POST", "/api/weeks/9/publish", R"({"Version":3})", 404, "нет недели с ID 9"},
        {"POST", "/api/weeks/1/publish", R"({"Version":1})", 409,
         "неделю уже изменили: её версия 3, а не 1; откройте её заново"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.method) + " " + r.target + " " + r.body);
        const Reply reply = server->call({r.method, r.target, r.body, WithToken});
        EXPECT_EQ(reply.status, r.status);
        EXPECT_EQ(reply.body, boost::json::serialize(boost::json::object{{"Error", r.error}}) + "\n");
    }
    // The version is still 3 even after the edit whose write failed: the version, the lesson and
    // the history entry are written together or not at all.
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(version, ':', published) FROM savedweek"), "3:0");
    EXPECT_EQ(server->database->scalar("SELECT GROUP_CONCAT(id, ':', slot ORDER BY id) FROM weeklesson"), "1:0,2:1");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM weekedit"), "0");
}

// Lets the database fail in the middle of a save, after some lessons have been accepted, to show
// that the save is one transaction. Stored days count from 1, so the trigger lets Monday's lessons
// in and refuses those from Tuesday on.
TEST_F(Weeks, AWeekIsStoredWholeOrNotAtAll) {
    // The database refuses every lesson after Monday's: the week and Monday's lessons go too.
    server->database->exec(
        "CREATE TRIGGER weeklesson_refuses BEFORE INSERT ON weeklesson FOR EACH ROW "
        "IF NEW.day >= 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'only Mondays'; END IF");
    const Reply refused = save(saveBody(generated(2)));
    // A failed write is answered as an outage, 503. It also shows that the generated week did hold
    // a lesson after Monday, without which the trigger would not have been reached.
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM savedweek"), "0");
    EXPECT_EQ(server->database->scalar("SELECT COUNT(*) FROM weeklesson"), "0");
}

}  // namespace
