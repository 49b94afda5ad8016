// A generated week sent back as a workbook to download: the client posts the week that
// /api/schedule/generate answered (edited or not) and gets Monday to Saturday as sheets. Nothing
// is stored, so no token is asked for.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "api/build_gate.hpp"
#include "api/endpoints.hpp"
#include "api/gate_pass.hpp"
#include "api/replies.hpp"
#include "api/reply.hpp"
#include "console/request_log.hpp"
#include "http/server.hpp"
#include "schedule/formats/read_week.hpp"
#include "schedule/legacy/week_download.hpp"
#include "workbook/private_folder.hpp"
#include "workbook/workbook.hpp"

namespace api {
namespace {

const std::string WorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// A week of the largest body takes a few seconds and a couple of times the body's size while it is
// built, so only a few are built at once; a request that finds them all busy waits this long at
// most, with a few others at most, and is otherwise asked to come back.
constexpr auto BuildWait = std::chrono::seconds(5);
constexpr std::size_t WaitersPerBuilder = 4;
// Every waiter holds a handler thread: builders and waiters together never take more than half
// of them, so the other routes keep answering during a burst of workbooks.
constexpr std::size_t HandlerShare = http::DefaultWorkerThreads / 2;
// After a body this large the freed memory is handed back to the system at once; the heap would
// otherwise keep it for the next large request, in every thread that built one.
constexpr std::size_t LargeBody = 1024 * 1024;

void refuse(http::Response& response, int status, std::string_view text) { sendFailure(response, status, text); }

void build(http::Response& response, const http::Request& request) {
    std::string problem;
    auto week = schedule::PostedWeek::parse(request.body, problem);
    if (!week) return refuse(response, 400, problem);

    std::string bytes;
    if (const std::error_code error = schedule::postedWeekWorkbook(std::move(week), workbook::scratchParent(), bytes)) {
        if (error == workbook::WorkbookError::CellTextTooLong)
            return refuse(response, 400, "a cell would hold more than 32767 characters");
        console::showError(request, "timetable workbook not written: " + error.message());
        return refuse(response, 500, "error writing timetable workbook");
    }
    response.headers.set("Content-Type", WorkbookType);
    response.headers.set("Content-Disposition", "attachment; filename=\"timetable.xlsx\"");
    response.body = std::move(bytes);
}

}  // namespace

std::shared_ptr<BuildGate> workbookBuilders(unsigned configured) {
    const std::size_t slots = configured ? configured : std::max(1u, std::thread::hardware_concurrency() / 2);
    const std::size_t waiters = std::min(WaitersPerBuilder * slots, slots < HandlerShare ? HandlerShare - slots : 0);
    return std::make_shared<BuildGate>(slots, waiters, BuildWait);
}

BuildGate::Pass workbookPass(http::Response& response, Context& context, std::string_view busy) {
    return passOrRefusal(context.workbooks, response, busy);
}

void ScheduleXLSX(http::Response& response, const http::Request& request, Context& context) {
    console::showAPIRequest(request);
    if (request.method != "POST") {
        response.headers.set("Allow", "POST");
        return refuse(response, 405, "It is not POST method");
    }
    {
        const BuildGate::Pass pass = workbookPass(response, context, replies::TooManyWorkbooks);
        if (!pass) return;
        build(response, request);
    }
    if (request.body.size() >= LargeBody) ::malloc_trim(0);
}

}  // namespace api
