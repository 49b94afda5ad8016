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
#include "api/timetable_routes.hpp"
#include "api/week_failures.hpp"
#include "console/request_log.hpp"
#include "timetable/names.hpp"
#include "timetable/reference_tables.hpp"
#include "timetable/week_store.hpp"
#include "timetable/week_workbook.hpp"
#include "workbook/private_folder.hpp"
#include "workbook/workbook.hpp"
#include "workbook/workbook_bytes.hpp"

namespace api {

// The week domain this handler answers from.
using timetable::WeekView;
using timetable::openWeek;
using timetable::readReferenceTables;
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
    const auto tables = readReferenceTables(context.DB, timetable::Bells::Read);
    if (!tables) return unavailable(response, request, tables.reason());

    const workbook::Workbook book =
        weekWorkbook((*opened)->week, (*opened)->lessons, weekNames(*tables), tables->bells, kind->view);
    std::string bytes;
    if (const std::error_code error = workbook::workbookBytes(book, workbook::scratchParent(), bytes)) {
        console::showError(request, "week workbook not written: " + error.message());
        return api::sendFailure(response, 500, "не удалось записать файл книги; попробуйте ещё раз");
    }
    response.headers.set("Content-Type", WorkbookType);
    response.headers.set("Content-Disposition",
                         "attachment; filename=\"week-" + std::to_string(id) + "-" + std::string(kind->file) + ".xlsx\"");
    response.body = std::move(bytes);
}

}  // namespace api
