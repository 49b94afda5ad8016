/*
 * Turns failures into replies: the functions taking a response send status 503, 405, 404 or 409
 * through sendFailure, while those returning a string only build the text. A handler joins the
 * two, as removeRow does when it passes noRowWithId to notFound. Nothing is kept between calls,
 * and a later send overwrites the status and body, so a handler returns right after sending.
 */
#include "api/replies.hpp"

#include "api/reply.hpp"
#include "console/request_log.hpp"

namespace api::replies {

void unavailable(http::Response& response, const http::Request& request, const std::string& reason,
                 std::string_view text) {
    console::showError(request, reason);
    sendFailure(response, 503, text);
}

std::string wrongMethodText(std::string_view method, std::string_view allow, const MethodWording& wording) {
    std::string text;
    if (wording.namesMethod) text = "метод " + std::string(method);
    text += wording.lead;
    // An empty `listed` falls back to `allow`: PostOnly with "POST" ends in "только POST", while
    // NotSupportedOfRooms shows its own list whatever the Allow header holds.
    text += wording.listed.empty() ? allow : wording.listed;
    return text;
}

void wrongMethod(http::Response& response, const http::Request& request, std::string_view allow,
                 const MethodWording& wording) {
    // Set apart from the body because sendFailure adds only the JSON headers and leaves this one
    // in place.
    response.headers.set("Allow", allow);
    sendFailure(response, 405, wrongMethodText(request.method, allow, wording));
}

void notFound(http::Response& response, std::string_view text) { sendFailure(response, 404, text); }

void conflict(http::Response& response, std::string_view text) { sendFailure(response, 409, text); }

std::string noneWithId(std::string_view what, std::uint64_t id) {
    return "нет " + std::string(what) + " с ID " + std::to_string(id);
}
std::string noWeek(std::uint64_t id) { return noneWithId("недели", id); }
std::string noRowWithId(std::string_view row, std::uint64_t id) { return "ID: " + noneWithId(row, id); }
std::string noLesson(std::string_view path) { return "нет такого занятия: " + std::string(path); }
std::string noLessonOfWeek(std::uint64_t week, std::uint64_t lesson) {
    return "в неделе " + std::to_string(week) + " нет занятия с ID " + std::to_string(lesson);
}
// Both numbers have one type, so swapped arguments would still compile and misinform the client:
// the stored version goes first.
std::string staleVersion(std::uint64_t current, std::uint64_t seen) {
    return "неделю уже изменили: её версия " + std::to_string(current) + ", а не " + std::to_string(seen) +
           "; откройте её заново";
}
std::string noWorkbookView(std::string_view word) {
    return "нет такого вида книги: «" + std::string(word) + "»; есть group, teacher и room";
}
std::string noArchiveKind(std::string_view word) { return "нет такого вида записей: «" + std::string(word) + "»"; }
std::string noTeacher(std::uint64_t id) { return "преподаватель № " + std::to_string(id) + " не найден"; }
std::string noRoomNumbered(std::uint64_t id) { return "аудитория № " + std::to_string(id) + " не найдена"; }
std::string noRecordNumbered(std::uint64_t id) { return "запись № " + std::to_string(id) + " не найдена"; }

}  // namespace api::replies
