// A generated week sent back as a workbook to download: the client posts the week that
// /api/schedule/generate answered (edited or not) and gets Monday to Saturday as sheets. Nothing
// is stored, so no token is asked for.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "handlers.hpp"
#include "management.hpp"
#include "reply.hpp"
#include "schedule/files.hpp"
#include "schedule/readers.hpp"
#include "schedule/xlsx.hpp"

namespace api {
namespace {

const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

void refuse(http::Response& response, int status, std::string_view text) {
    response.status = status;
    setJSONType(response);
    sendError(response, text);
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The workbook's file as bytes. It is written to a file of this request's own, which is removed
// at once, so concurrent requests never meet.
std::error_code workbookBytes(const schedule::Workbook& workbook, std::string& bytes) {
    std::string path = temporaryFolder() + "/timetable-xlsx-XXXXXX";
    const int file = ::mkstemp(path.data());
    if (file < 0) return {errno, std::generic_category()};
    ::close(file);
    std::error_code error = schedule::saveWorkbook(workbook, path);
    if (!error) {
        bytes = schedule::readFile(path);
        // A workbook is never empty: no bytes means the file could not be read back.
        if (bytes.empty()) error = std::make_error_code(std::errc::io_error);
    }
    ::unlink(path.c_str());
    return error;
}

}  // namespace

void ScheduleXLSX(http::Response& response, const http::Request& request) {
    showAPIRequest(request);
    if (request.method != "POST") {
        response.headers.set("Allow", "POST");
        return refuse(response, 405, "It is not POST method");
    }
    std::string problem;
    const auto week = schedule::weekFromJSON(request.body, problem);
    if (!week) return refuse(response, 400, problem);

    std::string bytes;
    if (const std::error_code error = workbookBytes(schedule::weekWorkbook(*week), bytes)) {
        if (error == schedule::WorkbookError::CellTextTooLong)
            return refuse(response, 400, "a cell would hold more than 32767 characters");
        showError(request, "timetable workbook not written: " + error.message());
        return refuse(response, 500, "error writing timetable workbook");
    }
    response.headers.set("Content-Type", WorkbookType);
    response.headers.set("Content-Disposition", "attachment; filename=\"timetable.xlsx\"");
    response.body = std::move(bytes);
}

}  // namespace api
