// Classrooms: a resource route that decides by method before it reads the id (no bound, negative
// ids read the zero record), the room-type lists and the lookup by room name.

#include <string>

#include "handlers.hpp"
#include "models.hpp"
#include "query_reply.hpp"
#include "resource.hpp"

namespace api {
namespace {

constexpr std::string_view Prefix = "/api/classroom/";

const Member classrooms{
    .prefix = Prefix,
    .create = WriteTexts{"error add new classroom", "added new classroom", Report::ShowError},
    .update = WriteTexts{"error update Classroom", "Successfully updated Classroom", Report::Console},
    .listLogsAgain = false,
};

// "{12 30 true 2 A-101}": what the operator sees of a stored classroom.
std::string consoleForm(const Classroom& room) {
    return "{" + std::to_string(room.ID) + " " + std::to_string(room.Placequantity) + " " +
           (room.Iscomputer ? "true" : "false") + " " + std::to_string(room.IDBuilding) + " " +
           room.Name + "}";
}

}  // namespace

void ClassroomRoute(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    setJSONType(response);
    const std::string& method = request.method;
    if (method == "POST") return CreateClassroom(response, request);
    if (method == "UPDATE" || method == "PATCH") return UpdateClassroom(response, request);
    if (replacePath(request.path, Prefix).empty()) return GetClassrooms(response, request);
    if (method != "GET") return sendError(response, classrooms.notSupported);
    GetClassroom(response, request);
}

void GetClassrooms(http::Response& response, const http::Request& request) {
    listOperation<Classroom>(response, request, classrooms);
}

void GetClassroom(http::Response& response, const http::Request& request) {
    const ParsedId id = parseId(replacePath(request.path, Prefix));
    if (!id.value) {
        sendError(response, "strconv error");
        return showError(request, id.failure);
    }
    readOperation<Classroom>(response, request, *id.value);
}

void CreateClassroom(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    const WriteTexts& texts = *classrooms.create;
    Classroom room;
    if (!acceptWrite(response, request, texts, room)) return;
    const db::ExecResult written = insert(*settings::DB, room);
    if (written.ok()) {
        if (room.ID == 0) room.ID = written.insertId;
        consoleText(consoleForm(room));
    }
    answerWrite(response, request, written, texts);
}

void UpdateClassroom(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    updateOperation<Classroom>(response, request, *classrooms.update);
}

void GetClassroomByComputer(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    setJSONType(response);
    if (request.method != "GET") return;
    const bool computerRooms = replacePath(request.path, Prefix) == "computer";
    sendWhere<Classroom>(response, request, "iscomputer", db::Value(computerRooms));
}

void ClassroomByNumber(http::Response& response, const http::Request& request) {
    setJSONType(response);
    showAPIRequest(request);
    if (request.method != "GET") return;
    sendFirst<Classroom>(response, request, "name",
                         db::Value(replacePath(request.path, "/api/classroom/name/")));
}

}  // namespace api
