/*
 * Fills teachers and cabinets from nodes of a JSON tree. The lambdas get a key's position in the
 * list given to readObject, so that list and the tests on field must change together.
 */
#include "schedule/formats/teacher_json.hpp"

#include "schedule/formats/json_fields.hpp"

namespace schedule::json {

bool readCabinet(const Node& node, Cabinet& cabinet) {
    return readObject(node, {"name", "is_computer"}, [&](std::size_t field, const Node& value) {
        return field == 0 ? readString(value, cabinet.Name) : readBool(value, cabinet.IsComputer);
    });
}

bool readTeacher(const Node& node, Teacher& teacher) {
    return readObject(node, {"name", "cabinets"}, [&](std::size_t field, const Node& value) {
        return field == 0 ? readString(value, teacher.Name)
                          : readArray(value, teacher.Cabinets, readCabinet);
    });
}

}  // namespace schedule::json
