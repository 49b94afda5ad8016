#include "route_table.hpp"

#include "handlers.hpp"
#include "models_download.hpp"
#include "pages.hpp"
#include "settings.hpp"
#include "static_files.hpp"

void registerRoutes(http::Router& router) {
    // The file handler sees the path below /static/, so that file names are relative to static/.
    router.handleOnIoThread("/static/", http::stripPrefix("/static/", http::handleFileServer("static")));
    router.handle("/api/teacher/", api::TeacherRoute);
    router.handle("/api/classroom/", api::ClassroomRoute);
    router.handle("/api/classroom/computer", api::GetClassroomByComputer);
    router.handle("/api/classroom/lecture", api::GetClassroomByComputer);
    router.handle("/api/classroom/name/", api::ClassroomByNumber);
    router.handle("/api/group/", api::GroupRoute);
    router.handle("/api/group/specialty/", api::GetGroupBySpecialty);
    router.handle("/api/schedule/generate", api::Generate);
    router.handle(
        "/api/schedule/xlsx",
        [builders = api::workbookBuilders(settings::current().xlsxBuilders)](http::Response& response,
                                                                              const http::Request& request) {
            api::ScheduleXLSX(response, request, *builders);
        },
        api::ScheduleXLSXBodyLimit);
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
