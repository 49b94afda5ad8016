#include "routes/route_table.hpp"

#include "api/api_table.hpp"
#include "api/health.hpp"
#include "http/static_files.hpp"
#include "timetable/routes.hpp"
#include "web/models_download.hpp"
#include "web/pages.hpp"

void registerRoutes(http::Router& router, api::Context& context, const settings::Settings& settings) {
    // The file handler sees the path below /static/, so that file names are relative to static/.
    router.handleOnIoThread("/static/", http::stripPrefix("/static/", http::handleFileServer("static")));
    api::registerApi(router, context);
    timetable::registerTimetable(router, context);
    router.handle("/api/logs", testPage);
    router.handle("/", indexPage);
    router.handle("/plan/", planPage);
    router.handle("/teacher/", teacherPage);
    router.handle("/classroom/", classroomPage);
    router.handle("/groupcard/", groupCardPage);
    router.handle("/schedule/", schedulePage);
    router.handle("/teachercard/", teacherCardPage);
    router.handle("/group/", groupPage);
    router.handle("/cycle/", cyclePage);
    router.handle("/subject/", subjectPage);
    router.handle("/specialty/", specialtyPage);
    router.handle("/bellschedule/", bellPage);
    router.handle("/api/", apiPage);
    router.handle("/auth/", loginPage);
    router.handle("/api/modelsDownload", downloadModels);
    router.handle("/wekan", [board = settings.boardUrl](http::Response& response, const http::Request& request) {
        wekanRedirect(response, request, board);
    });
    router.handle("/test/", testPage);
    router.handle("/healthz", api::healthCheck(context));
}
