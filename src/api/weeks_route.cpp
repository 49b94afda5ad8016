// /api/weeks/: the saved weeks. GET lists them, POST saves a generated week; /api/weeks/<id>
// opens one with its lessons, POST /api/weeks/<id>/copy copies it as a new draft, and
// /api/weeks/<id>/group|teacher|room/<id> shows one group's, teacher's or room's lessons with the
// bell times, and /api/weeks/<id>/xlsx/group|teacher|room gives the week as a workbook of one sheet
// per group, teacher or room. Writes go through the write gate; failures carry their status and a
// Russian text.

#include <boost/json/parse.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "records/json_write.hpp"
#include "api/reply.hpp"
#include "records/storage.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"
#include "api/timetable_routes.hpp"
#include "http/path_segments.hpp"
#include "jsontext/field_reader.hpp"
#include "jsontext/json_text.hpp"
#include "schedule/xml_text.hpp"
#include "timetable/week_checks.hpp"
#include "timetable/week_dates.hpp"
#include "timetable/week_edit.hpp"
#include "api/week_failures.hpp"
#include "timetable/week_lessons.hpp"
#include "timetable/week_store.hpp"

namespace api {

// The week domain this handler answers from.
using timetable::EditKind;
using timetable::EditResult;
using timetable::LessonEdit;
using timetable::LessonsOf;
using timetable::WeekNames;
using timetable::applyEdit;
using timetable::copyWeek;
using timetable::currentWeek;
using timetable::dateOf;
using timetable::idsByName;
using timetable::lessonsOfWeek;
using timetable::listWeeks;
using timetable::openWeek;
using timetable::publishWeek;
using timetable::saveWeek;
using timetable::weekLessonsOf;
using timetable::weekNames;
using timetable::weekProblems;

namespace {

constexpr std::string_view Prefix = "/api/weeks/";
constexpr std::size_t TitleLimit = 255;
constexpr std::size_t ProblemsShown = 5;  // of a week refused: enough to see what is wrong, short enough to read

std::optional<std::uint64_t> idOf(std::string_view text) {
    std::uint64_t id = 0;
    const auto end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, id);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || id == 0) return std::nullopt;
    return id;
}

// Segments as the path shows them, for a text that names what was not found.
std::string joined(std::span<const std::string> segments) {
    std::string text;
    for (std::size_t i = 0; i < segments.size(); ++i) text += (i ? "/" : "") + segments[i];
    return text;
}

// The first character a title may not hold, as "U+FFFE": a title is one line of text (no control
// characters) that a workbook can show (none that XML cannot hold, schedule/xml_text.hpp).
std::optional<std::string> refusedInTitle(std::string_view title) {
    for (std::size_t at = 0; at < title.size();) {
        const std::size_t length = jsontext::validUtf8Length(title.substr(at));
        if (length == 0) return std::string("не UTF-8");  // the parser lets none through; no loop without end
        const char32_t c = jsontext::codePointOf(title.substr(at, length));
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || !schedule::xmlAllows(c)) {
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
    if (!*opened) return api::sendFailure(response, 404, "нет недели с ID " + std::to_string(id));
    std::string& out = response.body;
    records::json::appendRecord(out, (*opened)->week);
    out.pop_back();  // the record's closing brace: the lessons go inside it
    out += ",\"Lessons\":";
    records::json::appendList(out, (*opened)->lessons);
    out += "}\n";
}

// {"title", "monday", "semester", "seed"?, "week"}
void save(http::Response& response, const http::Request& request, api::Context& context) {
    if (!auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    boost::system::error_code error;
    const boost::json::value body = boost::json::parse(request.body, error);
    const boost::json::object* fields = error ? nullptr : body.if_object();
    if (!fields)
        return api::sendFailure(response, 400,
                                "тело запроса должно быть объектом {\"title\", \"monday\", \"semester\", \"seed\", \"week\"}");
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
    const auto* semester = fields->if_contains("semester");
    if (!semester || !semester->is_number() || !semester->to_number<std::uint64_t>(error) || error)
        return api::sendFailure(response, 400, "\"semester\": ID семестра");
    week.IDSemester = semester->to_number<std::uint64_t>(error);
    if (const auto* seed = fields->if_contains("seed"); seed && !seed->is_null()) {
        week.Seed = seed->is_number() ? seed->to_number<std::uint64_t>(error) : 0;
        if (!seed->is_number() || error) return api::sendFailure(response, 400, "\"seed\": целое число от 0");
    }
    const auto* days = fields->if_contains("week");
    if (!days) return api::sendFailure(response, 400, "\"week\": неделя в том виде, в каком её отдаёт /api/timetable/generate");

    // The week names its records as the generation does; their ids come from the tables now.
    auto groups = records::findAll<records::Group>(context.DB);
    auto subjects = records::findAll<records::Subject>(context.DB);
    auto teachers = records::findAll<records::Teacher>(context.DB);
    auto classrooms = records::findAll<records::Classroom>(context.DB);
    for (const std::string* failure : {&groups.reason(), &subjects.reason(), &teachers.reason(), &classrooms.reason()})
        if (!failure->empty()) return unavailable(response, request, *failure);
    const WeekNames names = weekNames(*groups, *subjects, *teachers, *classrooms);
    auto lessons = lessonsOfWeek(*days, idsByName(names));
    if (!lessons) return api::sendFailure(response, 400, lessons.reason());

    // The checks of an edit, made of every lesson: a saved week holds nothing an edit would refuse.
    const auto semesterRow = records::first<records::Semester>(context.DB, "id", db::Value(week.IDSemester));
    if (!semesterRow) return unavailable(response, request, semesterRow.reason());
    if (!semesterRow->found) return api::sendFailure(response, 400, "нет семестра с ID " + std::to_string(week.IDSemester));
    const auto load = records::findWhere<records::Subjectofgroup>(context.DB, "id_semester", db::Value(week.IDSemester));
    if (!load) return unavailable(response, request, load.reason());
    const std::vector<std::string> problems =
        weekProblems(*lessons, {*groups, *subjects, *classrooms, *load, semesterRow->record, names}, ProblemsShown + 1);
    if (!problems.empty()) return api::sendFailure(response, 409, problemsText(problems));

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
    std::string_view noRecord;
};
constexpr ViewKind Views[] = {
    {"group", LessonsOf::Group, "нет группы с ID "},
    {"teacher", LessonsOf::Teacher, "нет преподавателя с ID "},
    {"room", LessonsOf::Classroom, "нет аудитории с ID "},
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
    if (!*known) return api::sendFailure(response, 404, std::string(kind.noRecord) + std::to_string(id));
    const auto found = records::first<records::Savedweek>(context.DB, "id", db::Value(week));
    if (!found) return unavailable(response, request, found.reason());
    if (!found->found) return api::sendFailure(response, 404, "нет недели с ID " + std::to_string(week));
    const auto lessons = weekLessonsOf(context.DB, week, kind.column, id);
    if (!lessons) return unavailable(response, request, lessons.reason());
    auto bells = records::findAll<records::Lesson>(context.DB);
    if (!bells) return unavailable(response, request, bells.reason());
    std::sort(bells->begin(), bells->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });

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
    if (!auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    const auto copied = copyWeek(context.DB, id);
    if (!copied) return unavailable(response, request, copied.reason());
    if (!*copied) return api::sendFailure(response, 404, "нет недели с ID " + std::to_string(id));
    response.status = 201;
    response.headers.set("Location", std::string(Prefix) + std::to_string(**copied));
    response.body = "{\"ID\":" + std::to_string(**copied) + "}\n";
}

void history(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    const auto found = records::first<records::Savedweek>(context.DB, "id", db::Value(week));
    if (!found) return unavailable(response, request, found.reason());
    if (!found->found) return api::sendFailure(response, 404, "нет недели с ID " + std::to_string(week));
    auto edits = records::findWhere<records::Weekedit>(context.DB, "id_week", db::Value(week));
    if (!edits) return unavailable(response, request, edits.reason());
    std::sort(edits->begin(), edits->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    api::sendList(response, *edits);
}

// PATCH …/lessons/<id> {"Version", "Day"?, "Slot"?, "IDClassroom"?, "IDTeacher"?}, DELETE
// …/lessons/<id> {"Version"}, POST …/lessons/ {"Version", "Day", "Slot", "IDGroup", "Subgroup",
// "IDSubject", "IDTeacher", "IDClassroom"}.
void editLesson(http::Response& response, const http::Request& request, api::Context& context, LessonEdit e) {
    if (!auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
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
    const EditResult result = applyEdit(context.DB, e);
    if (result.status == 503) console::showError(request, result.failure);
    if (!result.error.empty()) return api::sendFailure(response, result.status, result.error);
    if (e.kind == EditKind::Add) response.status = 201;
    std::string& out = response.body;
    out = "{\"Version\":" + std::to_string(result.version) + ",\"Lesson\":";
    records::json::appendRecord(out, result.lesson);
    out += "}\n";
}

// {"Version"}: the week becomes the office's current one.
void publish(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week) {
    if (!auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    std::optional<std::uint64_t> version;
    const std::array<jsontext::FieldTarget, 1> fields{{{"Version", &version}}};
    std::string error;
    if (request.body.empty() || !jsontext::decodeObject(request.body, fields, error) || !version)
        return api::sendFailure(response, 400, "нужна версия недели, которую вы публикуете: {\"Version\": …}");
    const auto published = publishWeek(context.DB, week, *version, auth::writerName(request));
    if (!published && db::lockConflict(published.errorNumber())) {
        // The pool has already run it again once: the clerk is the one to try it once more.
        console::showError(request, published.reason());
        return api::sendFailure(response, 409, "неделю публикуют одновременно с другой: повторите публикацию");
    }
    if (!published) return unavailable(response, request, published.reason());
    if (published->status != 200) return api::sendFailure(response, published->status, published->error);
    response.body = "{\"Version\":" + std::to_string(published->version) + "}\n";
}

void current(http::Response& response, const http::Request& request, api::Context& context) {
    if (request.method != "GET") return wrongMethod(response, request, "GET");
    const auto id = currentWeek(context.DB);
    if (!id) return unavailable(response, request, id.reason());
    if (!*id) return api::sendFailure(response, 404, "ни одна неделя не опубликована");
    open(response, request, context, **id);
}

// The segments after /api/weeks/<id>/lessons: none or one empty (POST adds a lesson), or the
// lesson's id (PATCH changes it, DELETE removes it).
void lessons(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t week,
             std::span<const std::string> rest) {
    LessonEdit e;
    e.week = week;
    if (rest.empty() || (rest.size() == 1 && rest[0].empty())) {
        if (request.method != "POST") return wrongMethod(response, request, "POST");
        e.kind = EditKind::Add;
        return editLesson(response, request, context, e);
    }
    const auto lesson = rest.size() == 1 ? idOf(rest[0]) : std::nullopt;
    if (!lesson) return api::sendFailure(response, 404, "нет такого занятия: " + joined(rest));
    e.lesson = *lesson;
    if (request.method == "PATCH") e.kind = EditKind::Change;
    else if (request.method == "DELETE") e.kind = EditKind::Remove;
    else return wrongMethod(response, request, "PATCH, DELETE");
    editLesson(response, request, context, e);
}

void noSuchPath(http::Response& response) {
    api::sendFailure(response, 404,
                     "нет такого адреса: /api/weeks/, /api/weeks/<ID>, /api/weeks/<ID>/copy, "
                     "/api/weeks/<ID>/group/<ID>, …/teacher/<ID>, …/room/<ID>, /api/weeks/<ID>/lessons/…, "
                     "/api/weeks/<ID>/history, /api/weeks/<ID>/publish, /api/weeks/<ID>/xlsx/group, "
                     "…/xlsx/teacher, …/xlsx/room, /api/weeks/current");
}

}  // namespace

bool WeeksWrites(const http::Request& request) {
    const std::string_view method = request.method;
    return method == "POST" || method == "PATCH" || method == "DELETE" || method == "PUT";
}

// Sub-routes match whole segments of the path as sent (http/path_segments.hpp): "lessonsX1" is no
// "lessons", and "1%2Fcopy" is no week id.
void WeeksRoute(http::Response& response, const http::Request& request, api::Context& context) {
    console::showAPIRequest(request);
    api::setJSONType(response);
    const auto segments = http::pathSegments(request, Prefix);
    if (!segments) return noSuchPath(response);
    const std::span<const std::string> path(*segments);
    if (path.empty()) {
        if (request.method == "GET") return list(response, request, context);
        if (request.method == "POST") return save(response, request, context);
        return wrongMethod(response, request, "GET, POST");
    }
    if (path.size() == 1 && path[0] == "current") return current(response, request, context);
    const auto id = idOf(path[0]);
    if (!id) return noSuchPath(response);
    if (path.size() == 1) {
        if (request.method == "GET") return open(response, request, context, *id);
        return wrongMethod(response, request, "GET");
    }
    const std::string& word = path[1];
    const std::span<const std::string> rest = path.subspan(2);
    if (word == "lessons") return lessons(response, request, context, *id, rest);
    if (word == "xlsx" && !rest.empty()) return WeekWorkbook(response, request, context, *id, joined(rest));
    if (rest.empty() && word == "publish") {
        if (request.method != "POST") return wrongMethod(response, request, "POST");
        return publish(response, request, context, *id);
    }
    if (rest.empty() && word == "history") {
        if (request.method != "GET") return wrongMethod(response, request, "GET");
        return history(response, request, context, *id);
    }
    if (rest.empty() && word == "copy") {
        if (request.method != "POST") return wrongMethod(response, request, "POST");
        return copy(response, request, context, *id);
    }
    // /<kind>/<id>: one group's, teacher's or room's view
    for (const ViewKind& kind : Views) {
        if (rest.size() != 1 || word != kind.word) continue;
        const auto of = idOf(rest[0]);
        if (!of) break;
        if (request.method != "GET") return wrongMethod(response, request, "GET");
        return view(response, request, context, *id, kind, *of);
    }
    noSuchPath(response);
}

}  // namespace api
