// The records' routes in one place (the other /api routes are registered beside them in the route
// table, src/routes/route_table.cpp). A resource is one declaration: its prefix, its reply texts
// and the rules that pick an operation by method and id form (dispatch.hpp); the first rule that
// matches answers. Most resources take one of the rule sets below; the others spell their rules
// out, and that difference is what clients see of them.
//
// Adding a resource takes its record (records/models.hpp, with its table in db/schema.sql) and three lines
// here:
//
//   const Resource RoomRoute{"/api/room/",
//                            {.create = {"error add new room", "added new room", Report::Console},
//                             .update = {"error update room", "updated room", Report::ShowError}},
//                            standard<records::Room>()};
//
// and one `resource(RoomRoute)` line in registerResources.

#include "api/api_table.hpp"

#include <vector>

#include "api/endpoints.hpp"
#include "api/operations.hpp"
#include "api/own_operations.hpp"
#include "records/load_row_rules.hpp"
#include "records/models.hpp"

namespace api {
namespace {

enum class Writes { CreateAndUpdate, UpdateOnly, None };

// The usual resource: create by "POST", update by "UPDATE" or "PATCH"; the list (logged twice) on
// the bare prefix for any method, sent only to "GET"; then the resource's own `forms`; then "GET"
// of an id within the bound; any other method on an id is refused once the id passed its check.
// `checks` are the rules its writes must keep (write_rules.hpp), when it has any.
template <records::StoredRecord R, Bound bound = Bound::RowCount, const records::WriteRules<R>& checks = records::NoRules<R>>
std::vector<Rule> standard(Writes writes = Writes::CreateAndUpdate, std::initializer_list<Rule> forms = {}) {
    std::vector<Rule> rules;
    if (writes == Writes::CreateAndUpdate) rules.push_back({Post, anySuffix, create<R, checks>, Gated});
    if (writes != Writes::None) rules.push_back({Update, anySuffix, update<R, checks>, Gated});
    rules.push_back({AnyMethod, emptySuffix, listForGet<R>, false, LoggedTwice});
    rules.insert(rules.end(), forms);
    if constexpr (bound == Bound::RowCount)
        rules.push_back({Get, idSuffix, readWithinRowCount<R>});
    else
        rules.push_back({Get, idSuffix, readWithin<R, bound>});
    rules.push_back({NotGet, idSuffix, refuseWithin<R, bound>});
    return rules;
}

// The lookup resource: the method decides first; "GET" lists on the bare prefix and looks any id
// up (a missing row is told to the client); other methods on an id get `texts.notSupported` only
// when `refuseOthers`, and otherwise no body at all.
template <records::StoredRecord R>
std::vector<Rule> lookup(bool refuseOthers) {
    std::vector<Rule> rules{
        {Post, anySuffix, create<R>, Gated},
        {Update, anySuffix, update<R>, Gated},
        {Get, emptySuffix, all<R>},
        {Get, idSuffix, lookUp<R>},
    };
    if (refuseOthers) rules.push_back({NotGet, idSuffix, notSupported});
    return rules;
}

// A read-only listing beneath a resource: "GET" only, anything else gets no body.
std::vector<Rule> getOnly(Operation operation) { return {{Get, anySuffix, operation}}; }

// ---- the resources ---------------------------------------------------------------------------

const Resource TeacherRoute{"/api/teacher/",
                            {.create = {"error add new teacher", "added new teacher", Report::Console},
                             .update = {"error update teacher", "updated teacher", Report::ShowError}},
                            standard<records::Teacher>()};

// Forms of assessment are read and updated, never created: "POST" is any other method.
const Resource AttestationRoute{"/api/attestation/",
                                {.update = {"error update Attestation", "updated Attestation", Report::ShowError}},
                                standard<records::Attestation>(Writes::UpdateOnly)};

const Resource BellScheduleRoute{"/api/bellschedule/",
                                 {.create = {"error add new Lesson", "added new Lesson", Report::Console},
                                  .update = {"error update Lesson", "updated Lesson", Report::ShowError}},
                                 standard<records::Lesson>()};

const Resource StudyplanRoute{"/api/studyplan/",
                              {.create = {"error add new StudyPlan", "added new StudyPlan", Report::Console},
                               .update = {"error update StudyPlan", "updated StudyPlan", Report::ShowError}},
                              standard<records::Studyplan>()};

const Resource SubjectofplanRoute{
    "/api/subjectofplan/",
    {.create = {"error add new Subjectofplan", "added new Subjectofplan", Report::Console},
     .update = {"error update Subjectofplan", "updated Subjectofplan", Report::ShowError}},
    standard<records::Subjectofplan, Bound::NonNegative>()};

const Resource SubjecttypeRoute{"/api/subjecttype/",
                                {.create = {"error add new Subjecttype", "added new Subjecttype", Report::Console},
                                 .update = {"error update subjecttype", "updated subjecttype", Report::ShowError}},
                                standard<records::Subjecttype>()};

const Resource ScheduleOfGroupRoute{
    "/api/groupschedule/",
    {.create = {"error add new ScheduleOfGroup", "added new ScheduleOfGroup", Report::Console},
     .update = {"error update ScheduleOfGroup", "updated ScheduleOfGroup", Report::ShowError}},
    standard<records::Scheduleofgroup>(Writes::CreateAndUpdate, {{AnyMethod, dayForm, scheduleOfDay}})};

const Resource SemesterRoute{"/api/semester/", {},
                             standard<records::Semester>(Writes::None, {{AnyMethod, weeksForm, semestersOfWeeks}})};

// Only "GET" lists (once logged), any id from 0 up is read, and the id is checked before the
// method, so even a "DELETE" of the bare prefix is an id that does not parse.
const Resource SpecialtyRoute{"/api/specialty/",
                              {.create = {"error add new Specialty", "added new Specialty", Report::Console},
                               .update = {"error update specialty", "updated specialty", Report::ShowError},
                               .notSupported = "It is not GET method"},
                              {
                                  {Post, anySuffix, create<records::Specialty>, Gated},
                                  {Update, anySuffix, update<records::Specialty>, Gated},
                                  {Get, emptySuffix, all<records::Specialty>},
                                  {Get, anySuffix, readWithin<records::Specialty, Bound::NonNegative>},
                                  {AnyMethod, anySuffix, refuseWithin<records::Specialty, Bound::NonNegative>},
                              }};

const Resource SubjectRoute{"/api/subject/",
                            {.create = {"error add new Subject", "added new Subject", Report::Console},
                             .update = {"error update subject", "updated subject", Report::ShowError},
                             .notSupported = "It is not GET method",
                             .missing = "error getting subject"},
                            lookup<records::Subject>(true)};

// Both create texts name the cycle and both reads name the teacher: clients match them as they are.
const Resource ModuleApi{"/api/module/",
                         {.create = {"error add new cycle", "added new cycle", Report::Console},
                          .update = {"error update module", "updated module", Report::ShowError},
                          .missing = "error getting teacher"},
                         lookup<records::Professionalmodule>(false)};

const Resource CycleApi{"/api/cycle/",
                        {.create = {"error add new cycle", "added new cycle", Report::Console},
                         .update = {"error update cycle", "updated cycle", Report::ShowError},
                         .missing = "error getting teacher"},
                        lookup<records::Cycle>(false)};

// The method is checked before the id; any number is read, with no bound (negatives read the
// zero record). Creates and updates log the request a second time.
const Resource ClassroomRoute{"/api/classroom/",
                              {.create = {"error add new classroom", "added new classroom", Report::ShowError},
                               .update = {"error update Classroom", "Successfully updated Classroom", Report::Console}},
                              {
                                  {Post, anySuffix, createClassroom, Gated, LoggedTwice},
                                  {Update, anySuffix, update<records::Classroom>, Gated, LoggedTwice},
                                  {Get, emptySuffix, all<records::Classroom>},
                                  {NotGet, idSuffix, notSupported},
                                  {Get, idSuffix, readAnyId<records::Classroom>},
                              }};
const Resource GetClassroomByComputer{"/api/classroom/computer", {}, getOnly(roomsOfType<true>)};
const Resource GetClassroomByLecture{"/api/classroom/lecture", {}, getOnly(roomsOfType<false>)};
const Resource ClassroomByNumber{"/api/classroom/name/", {}, getOnly(classroomByName)};

// Only "GET" reads; ids from 0 up, with nothing shown to the operator for a bad one. An update
// replaces the whole record of a group in the table.
const Resource GroupRoute{"/api/group/",
                          {.create = {"error add new Group", "added new Group", Report::None},
                           .update = {"error update Group", "Successfully updated Group", Report::None},
                           .notSupported = "It is not GET method"},
                          {
                              {Post, anySuffix, create<records::Group>, Gated},
                              {Update, anySuffix, updateGroup, Gated},
                              {NotGet, anySuffix, notSupported},
                              {Get, emptySuffix, all<records::Group>},
                              {Get, idSuffix, readNonNegativeQuietly<records::Group>},
                          }};
const Resource GetGroupBySpecialty{"/api/group/specialty/", {}, getOnly(groupsOfSpecialty)};

// Read-only, and every method is answered like "GET".
const Resource GetBuilding{"/api/building/", {},
                           {{AnyMethod, emptySuffix, all<records::Building>}, {AnyMethod, idSuffix, readByIdText<records::Building>}}};

const Resource GetSubjectByModule{"/api/subject/module/", {},
                                  getOnly(rowsOfId<records::Subject, "id_professionalmodule">)};

// The teaching load: a subject taught to one group by one teacher in one semester, with its hours.
// Its writes keep the rules of load_row_rules.hpp: a row the generation could not use is refused
// with 400 (an update of no row with 404) and a Russian text naming the field; an update's null
// puts a figure back to derived. A row entered by mistake is deleted: nothing refers to it.
const Resource SubjectofgroupRoute{
    "/api/subjectofgroup/",
    {.create = {"error add new Subjectofgroup", "added new Subjectofgroup", Report::Console},
     .update = {"error update Subjectofgroup", "updated Subjectofgroup", Report::ShowError},
     .removed = "строка нагрузки удалена"},
    standard<records::Subjectofgroup, Bound::RowCount, records::LoadRowRules>(
        Writes::CreateAndUpdate, {{Delete, idSuffix, removeRow<records::Subjectofgroup, records::LoadRowRules>, Gated}})};
const Resource LoadOfGroup{"/api/subjectofgroup/group/", {}, getOnly(rowsOfId<records::Subjectofgroup, "id_group">)};
const Resource LoadOfTeacher{"/api/subjectofgroup/teacher/", {}, getOnly(rowsOfId<records::Subjectofgroup, "id_teacher">)};

void resource(http::Router& router, Context& context, const Resource& declared) {
    router.handle(
        std::string(declared.prefix),
        [&declared, &context](http::Response& response, const http::Request& request) {
            answer(declared, context, response, request);
        },
        0, [&declared, &context](const http::Request& request) { return refusedFromHead(declared, context, request); });
}

}  // namespace

void endpoint(http::Router& router, Context& context, std::string path, EndpointHandler handler,
              std::size_t bodyLimit, WriteTest writes, http::Lane lane) {
    http::HeadCheck check;
    if (writes)
        check = [writes, &context](const http::Request& request) { return refusedFromHead(writes, context, request); };
    router.handleIn(
        lane, std::move(path),
        [handler, writes, &context](http::Response& response, const http::Request& request) {
            if (writes && writes(request) && refusedAsGuessing(context, response, request)) return;
            handler(response, request, context);
        },
        bodyLimit, std::move(check));
}

void registerResources(http::Router& router, Context& context) {
    resource(router, context, TeacherRoute);
    resource(router, context, ClassroomRoute);
    resource(router, context, GetClassroomByComputer);
    resource(router, context, GetClassroomByLecture);
    resource(router, context, ClassroomByNumber);
    resource(router, context, GroupRoute);
    resource(router, context, GetGroupBySpecialty);
    resource(router, context, GetSubjectByModule);
    resource(router, context, SubjectRoute);
    resource(router, context, ModuleApi);
    resource(router, context, CycleApi);
    resource(router, context, SpecialtyRoute);
    resource(router, context, GetBuilding);
    resource(router, context, ScheduleOfGroupRoute);
    resource(router, context, BellScheduleRoute);
    resource(router, context, AttestationRoute);
    resource(router, context, SemesterRoute);
    resource(router, context, StudyplanRoute);
    resource(router, context, SubjectofplanRoute);
    resource(router, context, SubjecttypeRoute);
    resource(router, context, SubjectofgroupRoute);
    resource(router, context, LoadOfGroup);
    resource(router, context, LoadOfTeacher);
}

}  // namespace api
