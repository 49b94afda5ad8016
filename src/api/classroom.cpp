// Classrooms: what the rooms have beyond the common operations.

#include <string>

#include "api/operations.hpp"
#include "api/own_operations.hpp"
#include "records/models.hpp"

namespace api {
namespace {

// "{12 30 true 2 A-101}": what the operator sees of a stored classroom.
std::string consoleForm(const records::Classroom& room) {
    return "{" + std::to_string(room.ID) + " " + std::to_string(room.Placequantity) + " " +
           (room.Iscomputer ? "true" : "false") + " " + std::to_string(room.IDBuilding) + " " +
           room.Name + "}";
}

}  // namespace

void createClassroom(Call& call) {
    const WriteTexts& texts = call.resource.texts.create;
    records::Classroom room;
    if (!acceptWrite(call, texts, room)) return;
    const auto written = insert(call.context.DB, room);
    if (written) {
        // A room sent without an ID has 0 here; the number the insert gave replaces it, so that
        // the operator's line names the stored row.
        if (room.ID == 0) room.ID = written->insertId;
        console::consoleText(consoleForm(room));
    }
    answerWrite(call, written, texts);
}

// The flag is a template argument, so that each instance keeps the plain void(Call&) form of the
// other handlers here.
template <bool computerRooms>
void roomsOfType(Call& call) {
    sendWhere<records::Classroom>(call.context.DB, call.response, call.request, "iscomputer", db::Value(computerRooms));
}

// The template is defined in this file, so other files can link only to the instances made here.
template void roomsOfType<true>(Call&);
template void roomsOfType<false>(Call&);

void classroomByName(Call& call) {
    sendFirst<records::Classroom>(call.context.DB, call.response, call.request, "name",
                                  db::Value(std::string(call.suffix)));
}

}  // namespace api
