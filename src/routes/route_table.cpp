#include "routes/route_table.hpp"

#include "api/api_table.hpp"
#include "api/college_routes.hpp"
#include "api/endpoints.hpp"
#include "api/health.hpp"
#include "api/route_set.hpp"
#include "api/timetable_routes.hpp"
#include "http/static_files.hpp"
#include "web/models_download.hpp"
#include "web/pages.hpp"

void registerRoutes(http::Router& router, api::Context& context, const settings::Settings& settings) {
    using api::endpoint;
    // The file handler sees the path below /static/, so that file names are relative to static/.
    router.handleOnIoThread("/static/", http::stripPrefix("/static/", http::handleFileServer("static")));
    // The records' routes, declared as data in api_table.cpp.
    api::registerResources(router, context);
    // Generation from files, the generator's feeds and the workbook of a posted week.
    endpoint(router, context, "/api/schedule/generate", api::Generate, 0, nullptr, http::Lane::LongWork);
    endpoint(router, context, "/api/schedule/xlsx", api::ScheduleXLSX, api::ScheduleXLSXBodyLimit);
    endpoint(router, context, "/api/getteachers", api::GetDataTeachers);
    endpoint(router, context, "/api/getgroups/", api::GetDataGroups);
    // Route sets: paths declared with their parameters (api/route_set.hpp).
    api::routeSet(router, context, api::TeacherRoomsRoutes);
    api::routeSet(router, context, api::ArchiveRoutes);
    endpoint(router, context, "/api/session/check", api::SessionCheck);
    // The week made from the office's records, and the saved weeks.
    endpoint(router, context, "/api/timetable/generate", api::GenerateFromRecords, 0, nullptr, http::Lane::LongWork);
    api::routeSet(router, context, api::WeeksRoutes);
    // The college's own setup: its term and day settings, its rules and its groups' divisions.
    api::routeSet(router, context, api::CollegeRoutes);
    api::routeSet(router, context, api::ConstraintsRoutes);
    api::routeSet(router, context, api::DivisionsRoutes);
    router.handle("/api/logs", web::testPage);
    router.handle("/", web::indexPage);
    router.handle("/plan/", web::planPage);
    router.handle("/teacher/", web::teacherPage);
    router.handle("/classroom/", web::classroomPage);
    router.handle("/groupcard/", web::groupCardPage);
    router.handle("/schedule/", web::schedulePage);
    router.handle("/teachercard/", web::teacherCardPage);
    router.handle("/group/", web::groupPage);
    router.handle("/cycle/", web::cyclePage);
    router.handle("/subject/", web::subjectPage);
    router.handle("/specialty/", web::specialtyPage);
    router.handle("/bellschedule/", web::bellPage);
    router.handle("/rules/", web::rulesPage);
    router.handle("/api/", web::apiPage);
    router.handle("/auth/", web::loginPage);
    router.handle("/api/modelsDownload", web::downloadModels);
    router.handle("/wekan", [board = settings.boardUrl](http::Response& response, const http::Request& request) {
        web::wekanRedirect(response, request, board);
    });
    router.handle("/test/", web::testPage);
    router.handle("/healthz", api::healthCheck(context));
}
