/*
 * Declares free functions that answer an HTTP request. Each takes the request read-only and
 * returns nothing, so a result or a failure can reach the client only through the response it is
 * given. Most share one two-argument shape and can be stored in one type of function pointer. The
 * ones that take more (a parsed id, a day, the build gate) need a caller that works out or holds
 * the extra argument first. The blocks follow the URL paths, with a block's entry function ahead
 * of the narrower functions for its reads and writes.
 */
#pragma once
// The API's request handlers, as the route table in main.cpp registers them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "message.hpp"

namespace api {

// Declaring the name is enough here, because the gate appears only as a reference and inside a
// std::shared_ptr return type. Code that creates a gate or calls its members needs the full
// definition.
class BuildGate;

// /api/teacher/
void TeacherRoute(http::Response& response, const http::Request& request);
void GetTeachers(http::Response& response, const http::Request& request);
// The id arrives already converted, so text that is not a number has to be turned away before this
// call. The type is signed, the same as the value parseId yields, so the signature itself does not
// rule out zero or a negative id.
void GetTeacherById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateTeacher(http::Response& response, const http::Request& request);
// Takes no id, unlike the read by id above: which record to change has to be learned from the
// request itself.
void UpdateTeacher(http::Response& response, const http::Request& request);

// /api/attestation/ (no create)
void AttestationRoute(http::Response& response, const http::Request& request);
void GetAttestations(http::Response& response, const http::Request& request);
void GetAttestationById(http::Response& response, const http::Request& request, std::int64_t id);
void UpdateAttestation(http::Response& response, const http::Request& request);

// /api/bellschedule/
void BellScheduleRoute(http::Response& response, const http::Request& request);
void GetLessons(http::Response& response, const http::Request& request);
void GetLessonById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateLesson(http::Response& response, const http::Request& request);
void UpdateLesson(http::Response& response, const http::Request& request);

// /api/specialty/
void SpecialtyRoute(http::Response& response, const http::Request& request);
void GetSpecialties(http::Response& response, const http::Request& request);
// Reads of a single specialty get the bare request instead of a parsed id, so finding and checking
// the id falls on this side of the call, not on the caller as with GetTeacherById.
void GetSpecialty(http::Response& response, const http::Request& request);
void CreateSpecialty(http::Response& response, const http::Request& request);
void UpdateSpecialty(http::Response& response, const http::Request& request);

// /api/studyplan/
void StudyplanRoute(http::Response& response, const http::Request& request);
void GetStudyPlan(http::Response& response, const http::Request& request);
void GetStudyPlanById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateStudyPlan(http::Response& response, const http::Request& request);
void UpdateStudyPlan(http::Response& response, const http::Request& request);

// /api/subjectofplan/
void SubjectofplanRoute(http::Response& response, const http::Request& request);
void GetSubjectofplan(http::Response& response, const http::Request& request);
void GetSubjectofplanById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateSubjectofplan(http::Response& response, const http::Request& request);
void UpdateSubjectofplan(http::Response& response, const http::Request& request);

// /api/subjecttype/
void SubjecttypeRoute(http::Response& response, const http::Request& request);
void GetSubjecttype(http::Response& response, const http::Request& request);
void GetSubjecttypeById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateSubjecttype(http::Response& response, const http::Request& request);
void UpdateSubjecttype(http::Response& response, const http::Request& request);

// /api/classroom/, /api/classroom/computer and /lecture, /api/classroom/name/
void ClassroomRoute(http::Response& response, const http::Request& request);
void GetClassrooms(http::Response& response, const http::Request& request);
void GetClassroom(http::Response& response, const http::Request& request);
void CreateClassroom(http::Response& response, const http::Request& request);
void UpdateClassroom(http::Response& response, const http::Request& request);
void GetClassroomByComputer(http::Response& response, const http::Request& request);
void ClassroomByNumber(http::Response& response, const http::Request& request);

// /api/building/ (read-only, every method alike)
void GetBuilding(http::Response& response, const http::Request& request);

// /api/group/ and /api/group/specialty/
void GroupRoute(http::Response& response, const http::Request& request);
void GetGroups(http::Response& response, const http::Request& request);
void GetGroup(http::Response& response, const http::Request& request);
void CreateGroup(http::Response& response, const http::Request& request);
void UpdateGroup(http::Response& response, const http::Request& request);
// The specialty is not a parameter, so it too has to be taken from the request.
void GetGroupBySpecialty(http::Response& response, const http::Request& request);

// /api/groupschedule/, with the "day/" form
void ScheduleOfGroupRoute(http::Response& response, const http::Request& request);
void GetScheduleOfGroups(http::Response& response, const http::Request& request);
void GetScheduleOfGroupById(http::Response& response, const http::Request& request, std::int64_t id);
void CreateScheduleOfGroup(http::Response& response, const http::Request& request);
void UpdateScheduleOfGroup(http::Response& response, const http::Request& request);
// The day is passed as text, not as a number, so the signature promises nothing about its form.
// The parameter is a std::string, so a caller holding a std::string_view has to make a string of
// it first.
void GetScheduleByDay(http::Response& response, const http::Request& request, const std::string& day);

// /api/semester/ (read-only), with the "weeks/" form
void SemesterRoute(http::Response& response, const http::Request& request);
void GetSemesters(http::Response& response, const http::Request& request);
void GetSemesterById(http::Response& response, const http::Request& request, std::int64_t id);
// Unlike the read by id, this one receives no parsed value; the weeks have to come from the
// request.
void GetSemestersByWeeks(http::Response& response, const http::Request& request);

// /api/subject/ and /api/subject/module/
void SubjectRoute(http::Response& response, const http::Request& request);
void GetSubject(http::Response& response, const http::Request& request);
void CreateSubject(http::Response& response, const http::Request& request);
void UpdateSubject(http::Response& response, const http::Request& request);
void GetSubjectByModule(http::Response& response, const http::Request& request);

// /api/module/ and /api/cycle/
void ModuleApi(http::Response& response, const http::Request& request);
void CycleApi(http::Response& response, const http::Request& request);

// /api/schedule/generate, /api/getteachers, /api/getgroups/
void Generate(http::Response& response, const http::Request& request);
void GetDataTeachers(http::Response& response, const http::Request& request);
void GetDataGroups(http::Response& response, const http::Request& request);

// /api/schedule/xlsx: POST a generated week, get it back as a workbook. A week of many groups is
// far larger than the server's usual body limit.
// Only `builders` build at once (the others wait briefly or get 503).
inline constexpr std::size_t ScheduleXLSXBodyLimit = 16 * 1024 * 1024;
// The gate makes this a three-argument function, so it does not fit a table of two-argument
// handlers directly; a wrapper such as a lambda has to supply it. The reference does not keep the
// gate alive, so whoever calls this must hold it until the call returns, for instance through the
// shared_ptr that workbookBuilders gives.
void ScheduleXLSX(http::Response& response, const http::Request& request, BuildGate& builders);
// The gate for the workbooks built at once: `configured` of them, or half the hardware threads.
std::shared_ptr<BuildGate> workbookBuilders(unsigned configured);

}  // namespace api
