// timetable-server PORT: start-up and the route table.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "handlers.hpp"
#include "management.hpp"
#include "models_download.hpp"
#include "pages.hpp"
#include "pool.hpp"
#include "router.hpp"
#include "server.hpp"
#include "settings.hpp"
#include "static_files.hpp"

namespace {

// Creates (or empties) a log file; the handle is not kept, entries reopen it.
bool createLogFile(std::string_view path) {
    const int fd = ::open(std::string(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The three log files, in order; false after printing the failing file's message.
bool createLogFiles() {
    struct LogFile {
        std::string_view path, created, failed;
    };
    const LogFile files[] = {
        {api::ApiLogFile, "API log file can be found at log/Requests_API.log", "api log file not created"},
        {api::UrlLogFile, "URL log file can be found at log/Requests_URL.log", "url log file not created"},
        {api::ErrorLogFile, "Error log file can be found at log/error.log", "Error log file not created"},
    };
    std::string clock;
    for (const auto& file : files) {
        if (!createLogFile(file.path)) {
            api::consoleText(file.failed);
            return false;
        }
        if (clock.empty()) clock = api::clockTime(api::localNow());
        api::consoleLine({"[", clock, "]", file.created});
    }
    return true;
}

void registerRoutes(http::Router& router) {
    // The file handler sees the path below /static/, so that file names are relative to static/.
    router.handle("/static/", http::stripPrefix("/static/", http::handleFileServer("static")));
    router.handle("/api/teacher/", api::TeacherRoute);
    router.handle("/api/classroom/", api::ClassroomRoute);
    router.handle("/api/classroom/computer", api::GetClassroomByComputer);
    router.handle("/api/classroom/lecture", api::GetClassroomByComputer);
    router.handle("/api/classroom/name/", api::ClassroomByNumber);
    router.handle("/api/group/", api::GroupRoute);
    router.handle("/api/group/specialty/", api::GetGroupBySpecialty);
    router.handle("/api/schedule/generate", api::Generate);
    router.handle("/api/subject/module/", api::GetSubjectByModule);
    router.handle("/api/subject/", api::SubjectRoute);
    router.handle("/api/module/", api::ModuleApi);
    router.handle("/api/cycle/", api::CycleApi);
    router.handle("/api/specialty/", api::SpecialtyRoute);
    router.handle("/api/building/", api::GetBuilding);
    router.handle("/api/groupschedule/", api::ScheduleOfGroupRoute);
    router.handle("/api/bellschedule/", api::BellScheduleRoute);
    router.handle("/api/attestation/", api::AttestationRoute);
    router.handle("/api/semester/", api::SemesterRoute);
    router.handle("/api/studyplan/", api::StudyplanRoute);
    router.handle("/api/subjectofplan/", api::SubjectofplanRoute);
    router.handle("/api/subjecttype/", api::SubjecttypeRoute);
    router.handle("/api/logs", testPage);
    router.handle("/api/getteachers", api::GetDataTeachers);
    router.handle("/api/getgroups/", api::GetDataGroups);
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
    router.handle("/wekan", wekanRedirect);
    router.handle("/test/", testPage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT\n", argc > 0 ? argv[0] : "timetable-server");
        return 2;
    }
    // Output goes out in whole lines through write(2); keep stdio from buffering any of its own.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    settings::Settings config;
    std::string error;
    if (!settings::load(config, error)) {
        std::fprintf(stderr, "settings: %s\n", error.c_str());
        return 2;
    }
    settings::install(config);

    // The database is reached lazily; a failure now is told once and costs failed requests
    // until the database answers, never a restart.
    static db::Pool pool(config.database);
    settings::DB = &pool;
    if (const auto failure = pool.probe()) api::consoleText(*failure);

    http::Router router;
    if (!createLogFiles()) return 1;
    registerRoutes(router);
    api::PrintConsole("Server is starting...");

    http::Server server(router, http::ServerOptions{});
    if (!server.listen(argv[1], error) || !server.run(error)) {
        api::consoleText("[" + api::clockTime(api::localNow()) + "] Error:" + error);
        return 1;
    }
    return 0;
}
