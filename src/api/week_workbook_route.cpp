// /api/weeks/<id>/xlsx/group|teacher|room: a saved week as a workbook to print, one sheet per
// group, teacher or room (timetable/week_workbook.hpp lays them out). A read: no token. The week
// is read first, so that an unknown one is told apart from a busy server; the names, bells and the
// building then hold one of the server's workbook builders, shared with /api/schedule/xlsx.

#include <algorithm>
#include <array>
#include <string>

#include "api/endpoints.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "records/storage.hpp"
#include "console/request_log.hpp"
#include "schedule/private_folder.hpp"
#include "schedule/workbook.hpp"
#include "timetable/names.hpp"
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "timetable/week_store.hpp"
#include "timetable/week_workbook.hpp"

namespace api {

// The week domain this handler answers from.
using timetable::WeekView;
using timetable::openWeek;
using timetable::weekNames;
using timetable::weekWorkbook;

namespace {

const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

struct ViewWord {
    std::string_view word;
    WeekView view;
    std::string_view file;  // the file name's last word
};
constexpr std::array<ViewWord, 3> ViewWords{{
    {"group", WeekView::Group, "groups"},
    {"teacher", WeekView::Teacher, "teachers"},
    {"room", WeekView::Room, "rooms"},
}};

}  // namespace

void NoSuchWorkbookView(http::Response& response, std::string_view word) {
    replies::notFound(response, replies::noWorkbookView(word));
}

void WeekWorkbook(http::Response& response, const http::Request& request, api::Context& context, std::uint64_t id,
                  WeekView view) {
    const auto kind = std::find_if(ViewWords.begin(), ViewWords.end(), [&](const ViewWord& v) { return v.view == view; });

    const auto opened = openWeek(context.DB, id);
    if (!opened) return unavailable(response, request, opened.reason());
    if (!*opened) return replies::notFound(response, replies::noWeek(id));

    const api::BuildGate::Pass pass = api::workbookPass(response, context, replies::TooManyWeekWorkbooks);
    if (!pass) return;
    auto groups = records::findAll<records::Group>(context.DB);
    auto subjects = records::findAll<records::Subject>(context.DB);
    auto teachers = records::findAll<records::Teacher>(context.DB);
    auto classrooms = records::findAll<records::Classroom>(context.DB);
    auto bells = records::findAll<records::Lesson>(context.DB);
    for (const std::string* failure :
         {&groups.reason(), &subjects.reason(), &teachers.reason(), &classrooms.reason(), &bells.reason()})
        if (!failure->empty()) return unavailable(response, request, *failure);
    std::sort(bells->begin(), bells->end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });

    const schedule::Workbook book = weekWorkbook((*opened)->week, (*opened)->lessons,
                                                 weekNames(*groups, *subjects, *teachers, *classrooms), *bells, kind->view);
    std::string bytes;
    if (const std::error_code error = schedule::workbookBytes(book, schedule::scratchParent(), bytes)) {
        console::showError(request, "week workbook not written: " + error.message());
        return api::sendFailure(response, 500, "не удалось записать файл книги; попробуйте ещё раз");
    }
    response.headers.set("Content-Type", WorkbookType);
    response.headers.set("Content-Disposition",
                         "attachment; filename=\"week-" + std::to_string(id) + "-" + std::string(kind->file) + ".xlsx\"");
    response.body = std::move(bytes);
}

}  // namespace api
