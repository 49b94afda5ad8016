// Teachers: the standard resource with all four operations and the row-count bound.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

// Connects the Teacher model to the generic list, read, create and update operations. One constant
// holds the path and texts particular to teachers, and the functions below choose the operation
// and pass on the request, the response and whatever part of that constant it needs.
const Member teachers{
    .prefix = "/api/teacher/",
    .create = WriteTexts{"error add new teacher", "added new teacher", Report::Console},
    .update = WriteTexts{"error update teacher", "updated teacher", Report::ShowError},
};

}  // namespace

void TeacherRoute(http::Response& response, const http::Request& request) {
    standardRoute<Teacher>(response, request, teachers);
}

void GetTeachers(http::Response& response, const http::Request& request) {
    listOperation<Teacher>(response, request, teachers);
}

void GetTeacherById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Teacher>(response, request, id);
}

void CreateTeacher(http::Response& response, const http::Request& request) {
    createOperation<Teacher>(response, request, *teachers.create);
}

// Needs `update` to stay set in `teachers`, because the texts are taken by dereferencing it.
void UpdateTeacher(http::Response& response, const http::Request& request) {
    updateOperation<Teacher>(response, request, *teachers.update);
}

}  // namespace api
