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
    router.handle("/api/", web::apiPage);
    router.handle("/auth/", web::loginPage);
    router.handle("/api/modelsDownload", web::downloadModels);
    router.handle("/wekan", [board = settings.boardUrl](http::Response& response, const http::Request& request) {
        web::wekanRedirect(response, request, board);
    });
    router.handle("/test/", web::testPage);
    router.handle("/healthz", api::healthCheck(context));
}
