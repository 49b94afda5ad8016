// /api/teacherroom/teacher/<id>: a teacher's rooms in order of preference. GET reads them (the
// teacher's own room when none are listed); PUT or POST replaces the list with the body's array
// of classroom ids, behind the write gate. Failures carry their status and a Russian text. The
// method and the write gate come before the path: a write without a token is refused whatever it names.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/endpoints.hpp"
#include "api/id_list.hpp"
#include "api/id_parse.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "api/route_set.hpp"
#include "records/json_write.hpp"
#include "records/teacher_rooms_store.hpp"

namespace api {
namespace {

using records::MaxTeacherRooms;
using records::TeacherRooms;
using records::existingClassrooms;
using records::readTeacherRooms;
using records::storeTeacherRooms;


constexpr std::string_view BadTeacher = "номер преподавателя в пути должен быть целым числом не меньше 1";

// The teacher's id as the older routes read ids (api/id_parse.hpp: "+5" and "005" are 5), from 1.
std::optional<std::uint64_t> teacherId(const RouteCall& call) {
    const ParsedId id = parseId(call.path.text("teacher"));
    if (!id.value || *id.value < 1) return std::nullopt;
    return static_cast<std::uint64_t>(*id.value);
}

// The list as a client sees it: the used places, or else the teacher's own room as the one place.
std::vector<records::Teacherroom> shown(std::uint64_t teacher, const TeacherRooms& found) {
    if (!found.rooms.empty()) return found.rooms;
    if (found.ownRoom == 0) return {};
    return {records::Teacherroom{0, teacher, found.ownRoom, 1}};
}

// Answers the teacher's list; `unavailable` is the text when the database fails.
void answerList(http::Response& response, const http::Request& request, Context& context, std::uint64_t teacher,
                std::string_view unavailable = replies::Unreachable) {
    const auto found = readTeacherRooms(context.DB, teacher);
    if (!found) return replies::unavailable(response, request, found.reason(), unavailable);
    if (!*found) return replies::notFound(response, replies::noTeacher(teacher));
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

void read(RouteCall& call) {
    const auto teacher = teacherId(call);
    if (!teacher) return sendFailure(call.response, 400, BadTeacher);
    answerList(call.response, call.request, call.context, *teacher);
}

// Statements: the teacher, the classrooms (none for an empty list), the write, the list read back.
void replace(RouteCall& call) {
    http::Response& response = call.response;
    const http::Request& request = call.request;
    Context& context = call.context;
    const auto teacher = teacherId(call);
    if (!teacher) return sendFailure(response, 400, BadTeacher);
    const auto rooms = acceptedRooms(response, request);
    if (!rooms) return;

    const auto found = readTeacherRooms(context.DB, *teacher);
    if (!found) return replies::unavailable(response, request, found.reason(), replies::Unreachable);
    if (!*found) return replies::notFound(response, replies::noTeacher(*teacher));

    if (!rooms->empty()) {
        const auto existing = existingClassrooms(context.DB, *rooms);
        if (!existing) return replies::unavailable(response, request, existing.reason(), replies::Unreachable);
        for (const std::uint64_t room : *rooms)
            if (std::find(existing->begin(), existing->end(), room) == existing->end())
                return replies::notFound(response, replies::noRoomNumbered(room));
    }

    if (const auto written = storeTeacherRooms(context.DB, *teacher, *rooms); !written)
        return replies::unavailable(response, request, written.reason(), replies::RoomsNotSaved);
    answerList(response, request, context, *teacher, replies::RoomsSavedNotRead);
}

// The path holds one segment that is no teacher's id (or none, or more than one).
void noSuchTeacher(RouteCall& call) { sendFailure(call.response, 400, BadTeacher); }

bool isWrite(std::string_view method) { return method == "PUT" || method == "POST"; }

}  // namespace

bool TeacherRoomsWrites(const http::Request& request) { return isWrite(request.method); }

// The one segment after the prefix is the teacher (http/path_segments.hpp), so that an escaped
// slash is never a separator: "/api/teacherroom/teacher%2F5" names no teacher.
const RouteSet TeacherRoomsRoutes{"/api/teacherroom/teacher/",
                                  {
                                      {"/api/teacherroom/teacher/{teacher}", "GET, HEAD", read},
                                      {"/api/teacherroom/teacher/{teacher}", "PUT, POST", replace, Gated},
                                  },
                                  noSuchTeacher,
                                  replies::NotSupportedOfRooms,
                                  TeacherRoomsWrites,
                                  MethodCheck::BeforePath};

}  // namespace api
