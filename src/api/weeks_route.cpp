// /api/weeks/: the saved weeks. GET lists them, POST saves a generated week; /api/weeks/<id>
// opens one with its lessons, POST /api/weeks/<id>/copy copies it as a new draft, and
// /api/weeks/<id>/group|teacher|room/<id> shows one group's, teacher's or room's lessons with the
// bell times, and /api/weeks/<id>/xlsx/group|teacher|room gives the week as a workbook of one sheet
// per group, teacher or room. Writes go through the write gate; failures carry their status and a
// Russian text. The routes are declared with their paths' parameters at the end of this file.

#include <boost/json/parse.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/route_set.hpp"
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"
#include "jsontext/field_reader.hpp"
#include "jsontext/json_text.hpp"
#include "records/json_write.hpp"
#include "records/storage.hpp"
#include "timetable/college.hpp"
#include "timetable/lesson_form.hpp"
#include "timetable/reference_tables.hpp"
#include "timetable/week_checks.hpp"
#include "timetable/week_dates.hpp"
#include "timetable/week_edit.hpp"
#include "timetable/week_lessons.hpp"
#include "timetable/week_store.hpp"
#include "workbook/xml_text.hpp"

namespace api {

// The week domain this handler answers from.
using timetable::EditKind;
using timetable::Edited;
using timetable::LessonEdit;
using timetable::LessonsOf;
using timetable::WeekNames;
using timetable::applyEdit;
using timetable::copyWeek;
using timetable::currentLoad;
using timetable::currentWeek;
using timetable::dateOf;
using timetable::idsByName;
using timetable::lessonsOfWeek;
using timetable::groupDivisions;
using timetable::listWeeks;
using timetable::openWeek;
using timetable::publishWeek;
using timetable::readBells;
using timetable::readCollegeSetup;
using timetable::readLessons;
using timetable::readReferenceTables;
using timetable::saveWeek;
using timetable::storedRows;
using timetable::unknownIn;
using timetable::weekLessonsOf;
using timetable::weekNames;
using timetable::weekProblems;
using timetable::WeekRefusal;

namespace {

constexpr std::string_view Prefix = "/api/weeks/";
constexpr std::size_t TitleLimit = 255;
constexpr std::size_t ProblemsShown = 5;  // of a week refused: enough to see what is wrong, short enough to read

// The first character a title may not hold, as "U+FFFE": a title is one line of text (no control
// characters) that a workbook can show (none that XML cannot hold, workbook/xml_text.hpp).
std::optional<std::string> refusedInTitle(std::string_view title) {
    for (std::size_t at = 0; at < title.size();) {
        const std::size_t length = jsontext::validUtf8Length(title.substr(at));
        if (length == 0) return std::string("не UTF-8");  // the parser lets none through; no loop without end
        const char32_t c = jsontext::codePointOf(title.substr(at, length));
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || !workbook::xmlAllows(c)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string(code);
        }
        at += length;
    }
    return std::nullopt;
}

// The first problems of a week, each as an edit words it, and whether there are more.
std::string problemsText(const std::vector<std::string>& problems) {
    std::string text = "неделя не сохранена: ";
    for (std::size_t i = 0; i < problems.size() && i < ProblemsShown; ++i) text += (i ? "; " : "") + problems[i];
    if (problems.size() > ProblemsShown) text += "; и другие";
    return text;
}

// A date YYYY-MM-DD that falls on a Monday.
bool isMonday(std::string_view text) {
    const auto date = dateOf(text);
    return date && std::chrono::weekday(*date) == std::chrono::Monday;
}

void list(http::Response& response, const http::Request& request, api::Context& context) {
    const auto weeks = listWeeks(context.DB);
    if (!weeks) return unavailable(response, request, weeks.reason());
    api::sendList(response, *weeks);
}

void open(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t id) {
    const auto opened = openWeek(context.DB, id);
    if (!opened) return unavailable(response, request, opened.reason());
    if (!*opened) return replies::notFound(response, replies::noWeek(id));
    std::string& out = response.body;
    records::json::appendRecord(out, (*opened)->week);
    out.pop_back();  // the record's closing brace: the lessons go inside it
    out += ",\"Lessons\":";
    records::json::appendList(out, (*opened)->lessons);
    out += "}\n";
}

// The rows a week is saved with, from its "week" (the generation's form, by names) or its
// "lessons" (the lesson form, by ids; a lesson of several pairs is a row per pair); none, with the
// reply sent, when they name what is not there.
std::optional<std::vector<records::Weeklesson>> rowsOf(http::Response& response, const boost::json::value* days,
                                                       const boost::json::value* given,
                                                       const timetable::ReferenceTables& tables, const WeekNames& names,
                                                       const timetable::CollegeSetup& setup) {
    if (days) {
        auto lessons = lessonsOfWeek(*days, idsByName(names));
        if (!lessons) {
            api::sendFailure(response, 400, lessons.reason());
            return std::nullopt;
        }
        return std::move(*lessons);
    }
    const auto lessons = readLessons(*given);
    if (!lessons) {
        api::sendFailure(response, 400, lessons.reason());
        return std::nullopt;
    }
    if (const auto unknown = unknownIn(*lessons, tables, names, groupDivisions(setup, names))) {
        api::sendFailure(response, 400, *unknown);
        return std::nullopt;
    }
    return storedRows(*lessons);
}

// {"title", "monday", "semester"?, "seed"?, "week" | "lessons"}: without a semester, a week of the
// whole college (IDSemester 0), whose lessons are checked by each group's current semester's load.
void save(http::Response& response, const http::Request& request, api::Context& context) {
    boost::system::error_code error;
    const boost::json::value body = boost::json::parse(request.body, error);
    const boost::json::object* fields = error ? nullptr : body.if_object();
    if (!fields)
        return api::sendFailure(response, 400,
                                "тело запроса должно быть объектом {\"title\", \"monday\", \"semester\", \"seed\", "
                                "\"week\" или \"lessons\"}");
    records::Savedweek week;
    const auto* title = fields->if_contains("title");
    if (!title || !title->is_string() || title->as_string().empty() || title->as_string().size() > TitleLimit)
        return api::sendFailure(response, 400, "\"title\": название недели, непустой текст до 255 байт");
    week.Title = std::string(title->as_string());
    if (const auto refused = refusedInTitle(week.Title))
        return api::sendFailure(response, 400, "название недели: символ " + *refused + " недопустим");
    const auto* monday = fields->if_contains("monday");
    if (!monday || !monday->is_string() || !isMonday(monday->as_string()))
        return api::sendFailure(response, 400, "\"monday\": дата понедельника в виде ГГГГ-ММ-ДД");
    week.Monday = std::string(monday->as_string());
    // No semester (or null): the whole college's week.
    const auto* semester = fields->if_contains("semester");
    const bool ofSemester = semester && !semester->is_null();
    if (ofSemester && (!semester->is_number() || !semester->to_number<std::uint64_t>(error) || error))
        return api::sendFailure(response, 400, "\"semester\": ID семестра");
    if (ofSemester) week.IDSemester = semester->to_number<std::uint64_t>(error);
    if (const auto* seed = fields->if_contains("seed"); seed && !seed->is_null()) {
        week.Seed = seed->is_number() ? seed->to_number<std::uint64_t>(error) : 0;
        if (!seed->is_number() || error) return api::sendFailure(response, 400, "\"seed\": целое число от 0");
    }
    const auto* days = fields->if_contains("week");
    const auto* given = fields->if_contains("lessons");
    if (!days && !given)
        return api::sendFailure(response, 400,
                                "\"week\": неделя в том виде, в каком её отдаёт /api/timetable/generate, или "
                                "\"lessons\": её занятия (\"lessons\" того же ответа)");
    if (days && given)
        return api::sendFailure(response, 400, "неделя задаётся чем-то одним: \"week\" или \"lessons\", не обоими");

    // The week names its records as the generation does; their ids come from the tables now. The
    // college's setup gives the groups' divisions and current semesters.
    const auto tables = readReferenceTables(context.DB);
    if (!tables) return unavailable(response, request, tables.reason());
    const WeekNames names = weekNames(*tables);
    const auto setup = readCollegeSetup(context.DB);
    if (!setup) return unavailable(response, request, setup.reason());
    auto lessons = rowsOf(response, days, given, *tables, names, *setup);
    if (!lessons) return;

    // The checks of an edit, made of every lesson: a saved week holds nothing an edit would refuse.
    records::Semester semesterRecord;  // the figures the checks ask of it do not depend on its weeks
    std::vector<records::Subjectofgroup> load;
    if (ofSemester) {
        const auto found = records::first<records::Semester>(context.DB, "id", db::Value(week.IDSemester));
        if (!found) return unavailable(response, request, found.reason());
        if (!found->found) return api::sendFailure(response, 400, replies::noneWithId("семестра", week.IDSemester));
        semesterRecord = found->record;
        auto rows = records::findWhere<records::Subjectofgroup>(context.DB, "id_semester", db::Value(week.IDSemester));
        if (!rows) return unavailable(response, request, rows.reason());
        load = std::move(*rows);
    } else {
        auto rows = records::findAll<records::Subjectofgroup>(context.DB);
        if (!rows) return unavailable(response, request, rows.reason());
        load = currentLoad(std::move(*rows), tables->groups, *setup);
    }
    const auto divisions = groupDivisions(*setup, names);
    const std::vector<std::string> problems = weekProblems(
        *lessons, {tables->groups, tables->subjects, tables->rooms, load, semesterRecord, names, setup->rules, divisions},
        ProblemsShown + 1);
    if (!problems.empty()) return replies::conflict(response, problemsText(problems));

    const auto saved = saveWeek(context.DB, std::move(week), std::move(*lessons));
    if (!saved) return unavailable(response, request, saved.reason());
    response.status = 201;
    response.headers.set("Location", std::string(Prefix) + std::to_string(*saved));
    response.body = "{\"ID\":" + std::to_string(*saved) + "}\n";
}

// One group's, teacher's or room's lessons of a week, each with its bell times: slot s is the
// (s+1)-th lesson of the bell schedule by id (empty times when the schedule is shorter).
struct ViewKind {
    std::string_view word;
    LessonsOf column;
    std::string_view missing;  // its genitive, for replies::noneWithId
};
constexpr ViewKind Views[] = {
    {"group", LessonsOf::Group, "группы"},
    {"teacher", LessonsOf::Teacher, "преподавателя"},
    {"room", LessonsOf::Classroom, "аудитории"},
};

template <class R>
outcome::Result<bool> exists(db::Pool& pool, std::uint64_t id) {
    const auto found = records::first<R>(pool, "id", db::Value(id));
    if (!found) return outcome::fail(found.reason());
    return found->found;
}

void view(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week,
          const ViewKind& kind, std::uint64_t id) {
    const auto known = kind.word == "group"     ? exists<records::Group>(context.DB, id)
                       : kind.word == "teacher" ? exists<records::Teacher>(context.DB, id)
                                                : exists<records::Classroom>(context.DB, id);
    if (!known) return unavailable(response, request, known.reason());
    if (!*known) return replies::notFound(response, replies::noneWithId(kind.missing, id));
    const auto found = records::first<records::Savedweek>(context.DB, "id", db::Value(week));
    if (!found) return unavailable(response, request, found.reason());
    if (!found->found) return replies::notFound(response, replies::noWeek(week));
    const auto lessons = weekLessonsOf(context.DB, week, kind.column, id);
    if (!lessons) return unavailable(response, request, lessons.reason());
    const auto bells = readBells(context.DB);
    if (!bells) return unavailable(response, request, bells.reason());

    std::string& out = response.body;
    records::json::appendRecord(out, found->record);
    out.pop_back();
    out += ",\"Lessons\":[";
    bool first = true;
    for (const records::Weeklesson& lesson : *lessons) {
        if (!first) out += ',';
        first = false;
        records::json::appendRecord(out, lesson);
        out.pop_back();
        const records::Lesson* bell = lesson.Slot < bells->size() ? &(*bells)[lesson.Slot] : nullptr;
        out += ",\"Timestart\":";
        records::json::appendString(out, bell ? bell->Timestart : "");
        out += ",\"Timeend\":";
        records::json::appendString(out, bell ? bell->Timeend : "");
        out += '}';
    }
    out += "]}\n";
}

void copy(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t id) {
    const auto copied = copyWeek(context.DB, id);
    if (!copied) return unavailable(response, request, copied.reason());
    if (!*copied) return replies::notFound(response, replies::noWeek(id));
    response.status = 201;
    response.headers.set("Location", std::string(Prefix) + std::to_string(**copied));
    response.body = "{\"ID\":" + std::to_string(**copied) + "}\n";
}

void history(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    const auto found = records::first<records::Savedweek>(context.DB, "id", db::Value(week));
    if (!found) return unavailable(response, request, found.reason());
    if (!found->found) return replies::notFound(response, replies::noWeek(week));
    auto edits = records::findWhere<records::Weekedit>(context.DB, "id_week", db::Value(week));
    if (!edits) return unavailable(response, request, edits.reason());
    std::sort(edits->begin(), edits->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    api::sendList(response, *edits);
}

// PATCH …/lessons/<id> {"Version", "Day"?, "Slot"?, "IDClassroom"?, "IDTeacher"?}, DELETE
// …/lessons/<id> {"Version"}, POST …/lessons/ {"Version", "Day", "Slot", "IDGroup", "Subgroup",
// "IDSubject", "IDTeacher", "IDClassroom"}.
void editLesson(http::Response& response, const http::Request& request, api::Context& context, LessonEdit e) {
    std::optional<std::uint64_t> version, day, slot, group, subject, teacher, classroom;
    std::string subgroup;
    const std::array<jsontext::FieldTarget, 8> fields{{{"Version", &version}, {"Day", &day}, {"Slot", &slot},
                                                       {"IDGroup", &group}, {"Subgroup", &subgroup},
                                                       {"IDSubject", &subject}, {"IDTeacher", &teacher},
                                                       {"IDClassroom", &classroom}}};
    jsontext::Failure failure;
    if (request.body.empty() || !jsontext::decodeObject(request.body, fields, failure))
        return api::sendFailure(response, 400, unreadableBody(failure, "тело запроса должно быть объектом с \"Version\""));
    if (!version) return api::sendFailure(response, 400, "нужна версия недели, которую вы правите: \"Version\"");
    e.version = *version;
    e.who = auth::writerName(request);
    if (e.kind == EditKind::Add) {
        if (!day || !slot || !group || !subject || !teacher || !classroom)
            return api::sendFailure(response, 400,
                                    "новое занятие: нужны \"Day\", \"Slot\", \"IDGroup\", \"IDSubject\", "
                                    "\"IDTeacher\", \"IDClassroom\" (и \"Subgroup\" для подгруппы)");
        e.added = records::Weeklesson{0, e.week, *day, *slot, *group, subgroup, *subject, *teacher, *classroom};
    } else if (e.kind == EditKind::Change) {
        e.day = day;
        e.slot = slot;
        e.teacher = teacher;
        e.classroom = classroom;
    }
    const auto edited = applyEdit(context.DB, e);
    if (!edited) return replies::unavailable(response, request, edited.reason(), replies::EditNotSaved);
    if (const auto* refusal = std::get_if<WeekRefusal>(&*edited)) return refused(response, *refusal);
    const Edited& result = std::get<Edited>(*edited);
    if (e.kind == EditKind::Add) response.status = 201;
    std::string& out = response.body;
    out = "{\"Version\":" + std::to_string(result.version) + ",\"Lesson\":";
    records::json::appendRecord(out, result.lesson);
    out += "}\n";
}

// {"Version"}: the week becomes the office's current one.
void publish(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    std::optional<std::uint64_t> version;
    const std::array<jsontext::FieldTarget, 1> fields{{{"Version", &version}}};
    std::string error;
    if (request.body.empty() || !jsontext::decodeObject(request.body, fields, error) || !version)
        return api::sendFailure(response, 400, "нужна версия недели, которую вы публикуете: {\"Version\": …}");
    const auto published = publishWeek(context.DB, week, *version, auth::writerName(request));
    if (!published && db::lockConflict(published.errorNumber())) {
        // The pool has already run it again once: the clerk is the one to try it once more.
        console::showError(request, published.reason());
        return replies::conflict(response, replies::PublishedAtOnce);
    }
    if (!published) return unavailable(response, request, published.reason());
    if (const auto* refusal = std::get_if<WeekRefusal>(&*published)) return refused(response, *refusal);
    response.body = "{\"Version\":" + std::to_string(std::get<std::uint64_t>(*published)) + "}\n";
}

void current(http::Response& response, const http::Request& request, api::Context& context) {
    const auto id = currentWeek(context.DB);
    if (!id) return unavailable(response, request, id.reason());
    if (!*id) return replies::notFound(response, replies::NoPublishedWeek);
    open(response, request, context, **id);
}

// ---- the routes ------------------------------------------------------------------------------------
// Each takes what its path captured (api/route_set.hpp) and answers with the handler above.

void list(RouteCall& call) { list(call.response, call.request, call.context); }
void save(RouteCall& call) { save(call.response, call.request, call.context); }
void current(RouteCall& call) { current(call.response, call.request, call.context); }
void open(RouteCall& call) { open(call.response, call.request, call.context, call.path.id("week")); }
void copy(RouteCall& call) { copy(call.response, call.request, call.context, call.path.id("week")); }
void history(RouteCall& call) { history(call.response, call.request, call.context, call.path.id("week")); }
void publish(RouteCall& call) { publish(call.response, call.request, call.context, call.path.id("week")); }

// POST …/lessons/ adds a lesson, PATCH …/lessons/<id> changes it, DELETE removes it.
template <EditKind kind>
void editLesson(RouteCall& call) {
    LessonEdit e;
    e.week = call.path.id("week");
    e.kind = kind;
    if constexpr (kind != EditKind::Add) e.lesson = call.path.id("lesson");
    editLesson(call.response, call.request, call.context, e);
}

// …/lessons/<anything that is no lesson's id>, told as the path shows it.
void noSuchLesson(RouteCall& call) {
    replies::notFound(call.response, replies::noLesson(call.path.text("lesson")));
}

template <std::size_t kind>
void view(RouteCall& call) {
    const ViewKind& of = Views[kind];
    view(call.response, call.request, call.context, call.path.id("week"), of, call.path.id(of.word));
}

template <timetable::WeekView kind>
void workbook(RouteCall& call) { WeekWorkbook(call.response, call.request, call.context, call.path.id("week"), kind); }
void noSuchWorkbook(RouteCall& call) { NoSuchWorkbookView(call.response, call.path.text("view")); }

// The week held to the college's rules as they stand now (api/week_check_route.cpp).
void check(RouteCall& call) { WeekCheck(call.response, call.request, call.context, call.path.id("week")); }

void noSuchPath(RouteCall& call) { replies::notFound(call.response, replies::NoSuchWeeksPath); }

}  // namespace

bool WeeksWrites(const http::Request& request) {
    const std::string_view method = request.method;
    return method == "POST" || method == "PATCH" || method == "DELETE" || method == "PUT";
}

// Sub-routes match whole segments of the path as sent (http/path_segments.hpp): "lessonsX1" is no
// "lessons", and "1%2Fcopy" is no week id. The first pattern a path matches picks its routes.
const RouteSet WeeksRoutes{
    "/api/weeks/",
    {
        {"/api/weeks/", "GET", list},
        {"/api/weeks/", "POST", save, Gated},
        {"/api/weeks/current", "GET", current},
        {"/api/weeks/{week:id}", "GET", open},
        {"/api/weeks/{week:id}/lessons", "POST", editLesson<EditKind::Add>, Gated},
        {"/api/weeks/{week:id}/lessons/", "POST", editLesson<EditKind::Add>, Gated},
        {"/api/weeks/{week:id}/lessons/{lesson:id}", "PATCH", editLesson<EditKind::Change>, Gated},
        {"/api/weeks/{week:id}/lessons/{lesson:id}", "DELETE", editLesson<EditKind::Remove>, Gated},
        {"/api/weeks/{week:id}/lessons/{lesson...}", "", noSuchLesson},
        {"/api/weeks/{week:id}/xlsx/group", "GET, HEAD", workbook<timetable::WeekView::Group>},
        {"/api/weeks/{week:id}/xlsx/teacher", "GET, HEAD", workbook<timetable::WeekView::Teacher>},
        {"/api/weeks/{week:id}/xlsx/room", "GET, HEAD", workbook<timetable::WeekView::Room>},
        {"/api/weeks/{week:id}/xlsx/{view...}", "", noSuchWorkbook},
        {"/api/weeks/{week:id}/publish", "POST", publish, Gated},
        {"/api/weeks/{week:id}/history", "GET", history},
        {"/api/weeks/{week:id}/check", "GET", check},
        {"/api/weeks/{week:id}/copy", "POST", copy, Gated},
        {"/api/weeks/{week:id}/group/{group:id}", "GET", view<0>},
        {"/api/weeks/{week:id}/teacher/{teacher:id}", "GET", view<1>},
        {"/api/weeks/{week:id}/room/{room:id}", "GET", view<2>},
    },
    noSuchPath,
    replies::NotHere,
    WeeksWrites,
    MethodCheck::AfterPath,
    WeekBodyLimit};

}  // namespace api
