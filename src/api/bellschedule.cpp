// The bell schedule: one lesson slot per row, with the row-count bound.

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

// Both write texts must stay set, since CreateLesson and UpdateLesson dereference them without a
// test. A create body that does not decode is reported on the console only, an update body in the
// error log as well.
const Member lessons{
    .prefix = "/api/bellschedule/",
    .create = WriteTexts{"error add new Lesson", "added new Lesson", Report::Console},
    .update = WriteTexts{"error update Lesson", "updated Lesson", Report::ShowError},
};

}  // namespace

void BellScheduleRoute(http::Response& response, const http::Request& request) {
    standardRoute<Lesson>(response, request, lessons);
}

void GetLessons(http::Response& response, const http::Request& request) {
    listOperation<Lesson>(response, request, lessons);
}

// `id` is signed and no bound is tested here, so zero or a negative number is passed on as it is.
void GetLessonById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Lesson>(response, request, id);
}

void CreateLesson(http::Response& response, const http::Request& request) {
    createOperation<Lesson>(response, request, *lessons.create);
}

void UpdateLesson(http::Response& response, const http::Request& request) {
    updateOperation<Lesson>(response, request, *lessons.update);
}

}  // namespace api
