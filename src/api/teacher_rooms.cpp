// /api/teacherroom/teacher/<id>: a teacher's rooms in order of preference. GET reads them (the
// teacher's own room when none are listed); PUT or POST replaces the list with the body's array
// of classroom ids, behind the write gate. Failures carry their status and a Russian text.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/endpoints.hpp"
#include "api/id_list.hpp"
#include "api/id_parse.hpp"
#include "records/json_write.hpp"
#include "api/reply.hpp"
#include "api/teacher_rooms_store.hpp"
#include "auth/token.hpp"
#include "console/request_log.hpp"
#include "http/path_segments.hpp"

namespace api {
namespace {

constexpr std::string_view Prefix = "/api/teacherroom/teacher/";
constexpr std::string_view Unavailable = "база данных недоступна, повторите запрос позже";

bool isRead(std::string_view method) { return method == "GET" || method == "HEAD"; }
bool isWrite(std::string_view method) { return method == "PUT" || method == "POST"; }

// The one segment after the prefix (http/path_segments.hpp), so that an escaped slash is never a
// separator: "/api/teacherroom/teacher%2F5" names no teacher.
std::optional<std::uint64_t> teacherId(const http::Request& request) {
    const auto segments = http::pathSegments(request, Prefix);
    if (!segments || segments->size() != 1) return std::nullopt;
    const ParsedId id = parseId(segments->front());
    if (!id.value || *id.value < 1) return std::nullopt;
    return static_cast<std::uint64_t>(*id.value);
}

std::string noTeacher(std::uint64_t id) { return "преподаватель № " + std::to_string(id) + " не найден"; }

// The list as a client sees it: the used places, or else the teacher's own room as the one place.
std::vector<records::Teacherroom> shown(std::uint64_t teacher, const TeacherRooms& found) {
    if (!found.rooms.empty()) return found.rooms;
    if (found.ownRoom == 0) return {};
    return {records::Teacherroom{0, teacher, found.ownRoom, 1}};
}

// Answers the teacher's list; `unavailable` is the text when the database fails.
void answerList(http::Response& response, const http::Request& request, Context& context, std::uint64_t teacher,
                std::string_view unavailable = Unavailable) {
    const auto found = readTeacherRooms(context.DB, teacher);
    if (!found) {
        console::showError(request, found.reason());
        return sendFailure(response, 503, unavailable);
    }
    if (!*found) return sendFailure(response, 404, noTeacher(teacher));
    sendList(response, shown(teacher, **found));
}

// The body's ids when they can be stored as a list; otherwise the reply is made.
std::optional<std::vector<std::uint64_t>> acceptedRooms(http::Response& response, const http::Request& request) {
    ParsedIdList parsed = parseIdList(request.body);
    if (!parsed.ids) {
        sendFailure(response, 400, parsed.failure);
        return std::nullopt;
    }
    std::vector<std::uint64_t>& rooms = *parsed.ids;
    if (rooms.size() > MaxTeacherRooms) {
        sendFailure(response, 400, "аудиторий в списке " + std::to_string(rooms.size()) + ", можно не больше " +
                                       std::to_string(MaxTeacherRooms));
        return std::nullopt;
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i] == 0) {
            sendFailure(response, 400, "номер аудитории должен быть не меньше 1 (элемент " + std::to_string(i + 1) + ")");
            return std::nullopt;
        }
        if (std::find(rooms.begin(), rooms.begin() + static_cast<std::ptrdiff_t>(i), rooms[i]) !=
            rooms.begin() + static_cast<std::ptrdiff_t>(i)) {
            sendFailure(response, 400, "аудитория № " + std::to_string(rooms[i]) + " указана в списке дважды");
            return std::nullopt;
        }
    }
    return std::move(rooms);
}

void read(http::Response& response, const http::Request& request, Context& context) {
    const auto teacher = teacherId(request);
    if (!teacher) return sendFailure(response, 400, "номер преподавателя в пути должен быть целым числом не меньше 1");
    answerList(response, request, context, *teacher);
}

// Statements: the teacher, the classrooms (none for an empty list), the write, the list read back.
void replace(http::Response& response, const http::Request& request, Context& context) {
    if (!auth::authorizeWrite(response, request, context.writesNeedToken, context.tokenChecks)) return;
    const auto teacher = teacherId(request);
    if (!teacher) return sendFailure(response, 400, "номер преподавателя в пути должен быть целым числом не меньше 1");
    const auto rooms = acceptedRooms(response, request);
    if (!rooms) return;

    const auto found = readTeacherRooms(context.DB, *teacher);
    if (!found) {
        console::showError(request, found.reason());
        return sendFailure(response, 503, Unavailable);
    }
    if (!*found) return sendFailure(response, 404, noTeacher(*teacher));

    if (!rooms->empty()) {
        const auto existing = existingClassrooms(context.DB, *rooms);
        if (!existing) {
            console::showError(request, existing.reason());
            return sendFailure(response, 503, Unavailable);
        }
        for (const std::uint64_t room : *rooms)
            if (std::find(existing->begin(), existing->end(), room) == existing->end())
                return sendFailure(response, 404, "аудитория № " + std::to_string(room) + " не найдена");
    }

    if (const auto written = storeTeacherRooms(context.DB, *teacher, *rooms); !written) {
        console::showError(request, written.reason());
        return sendFailure(response, 503, "список аудиторий не сохранён: база данных недоступна");
    }
    answerList(response, request, context, *teacher, "список аудиторий сохранён, но не прочитан: база данных недоступна");
}

}  // namespace

bool TeacherRoomsWrites(const http::Request& request) { return isWrite(request.method); }

void TeacherRoomsRoute(http::Response& response, const http::Request& request, Context& context) {
    console::showAPIRequest(request);
    // Every answer is JSON, the write gate's refusal included.
    setJSONType(response);
    if (isRead(request.method)) return read(response, request, context);
    if (isWrite(request.method)) return replace(response, request, context);
    response.headers.set("Allow", "GET, HEAD, PUT, POST");
    sendFailure(response, 405, "метод " + request.method + " не поддерживается: только GET, PUT или POST");
}

}  // namespace api
