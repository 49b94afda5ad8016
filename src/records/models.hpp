#pragma once
// The reference data of the office: one plain record per table, each with its field table.
// Field order is the JSON order of replies.

#include <cstdint>
#include <optional>
#include <string>

#include "records/record.hpp"

namespace records {

struct Attestation {
    std::uint64_t ID = 0;
    std::string Name;
    std::string Shortname;
};
template <>
struct RecordInfo<Attestation> {
    static constexpr std::string_view table = "attestation";
    static constexpr std::array<Field<Attestation>, 3> fields{{
        {"ID", "id", &Attestation::ID},
        {"Name", "name", &Attestation::Name},
        {"Shortname", "shortname", &Attestation::Shortname},
    }};
};

struct Building {
    std::uint64_t ID = 0;
    std::string Address;
};
template <>
struct RecordInfo<Building> {
    static constexpr std::string_view table = "building";
    static constexpr std::array<Field<Building>, 2> fields{{
        {"ID", "id", &Building::ID},
        {"Address", "address", &Building::Address},
    }};
};

struct Classroom {
    std::uint64_t ID = 0;
    std::uint64_t Placequantity = 0;
    bool Iscomputer = false;
    std::uint64_t IDBuilding = 0;
    std::string Name;
};
template <>
struct RecordInfo<Classroom> {
    static constexpr std::string_view table = "classroom";
    static constexpr std::array<Field<Classroom>, 5> fields{{
        {"ID", "id", &Classroom::ID},
        {"Placequantity", "placequantity", &Classroom::Placequantity},
        {"Iscomputer", "iscomputer", &Classroom::Iscomputer},
        {"IDBuilding", "id_building", &Classroom::IDBuilding},
        {"Name", "name", &Classroom::Name},
    }};
};

struct Cycle {
    std::uint64_t ID = 0;
    std::string Name;
    std::string Shortname;
};
template <>
struct RecordInfo<Cycle> {
    static constexpr std::string_view table = "cycle";
    static constexpr std::array<Field<Cycle>, 3> fields{{
        {"ID", "id", &Cycle::ID},
        {"Name", "name", &Cycle::Name},
        {"Shortname", "shortname", &Cycle::Shortname},
    }};
};

struct Group {
    std::uint64_t ID = 0;
    std::uint64_t IDSpecialty = 0;
    std::uint64_t Year = 0;
    std::uint64_t IDTeacher = 0;
    std::string Groupnumber;
    std::uint64_t Studentsquantity = 0;
};
template <>
struct RecordInfo<Group> {
    static constexpr std::string_view table = "group";
    static constexpr std::array<Field<Group>, 6> fields{{
        {"ID", "id", &Group::ID},
        {"IDSpecialty", "id_specialty", &Group::IDSpecialty},
        {"Year", "year", &Group::Year},
        {"IDTeacher", "id_teacher", &Group::IDTeacher},
        {"Groupnumber", "groupnumber", &Group::Groupnumber},
        {"Studentsquantity", "studentsquantity", &Group::Studentsquantity},
    }};
};

struct Lesson {
    std::uint64_t ID = 0;
    std::string Timestart;
    std::string Timeend;
};
template <>
struct RecordInfo<Lesson> {
    static constexpr std::string_view table = "lesson";
    static constexpr std::array<Field<Lesson>, 3> fields{{
        {"ID", "id", &Lesson::ID},
        {"Timestart", "timestart", &Lesson::Timestart},
        {"Timeend", "timeend", &Lesson::Timeend},
    }};
};

struct Professionalmodule {
    std::uint64_t ID = 0;
    std::string Name;
    std::string Shortname;
    std::uint64_t IDCycle = 0;
};
template <>
struct RecordInfo<Professionalmodule> {
    static constexpr std::string_view table = "professionalmodule";
    static constexpr std::array<Field<Professionalmodule>, 4> fields{{
        {"ID", "id", &Professionalmodule::ID},
        {"Name", "name", &Professionalmodule::Name},
        {"Shortname", "shortname", &Professionalmodule::Shortname},
        {"IDCycle", "id_cycle", &Professionalmodule::IDCycle},
    }};
};

struct Schedule {
    std::uint64_t ID = 0;
    bool IsShort = false;
    std::uint64_t IDGroup = 0;
    bool IsEvenWeek = false;
    std::string Weekday;
};
template <>
struct RecordInfo<Schedule> {
    static constexpr std::string_view table = "schedule";
    static constexpr std::array<Field<Schedule>, 5> fields{{
        {"ID", "id", &Schedule::ID},
        {"IsShort", "is_short", &Schedule::IsShort},
        {"IDGroup", "id_group", &Schedule::IDGroup},
        {"IsEvenWeek", "is_even_week", &Schedule::IsEvenWeek},
        {"Weekday", "weekday", &Schedule::Weekday},
    }};
};

struct Scheduleofgroup {
    std::uint64_t ID = 0;
    std::uint64_t IDSubject = 0;
    std::uint64_t IDGroup = 0;
    std::uint64_t IDSchedule = 0;
    std::uint64_t IDLessonnumber = 0;
    std::uint64_t IDClassroom = 0;
};
template <>
struct RecordInfo<Scheduleofgroup> {
    static constexpr std::string_view table = "scheduleofgroup";
    static constexpr std::array<Field<Scheduleofgroup>, 6> fields{{
        {"ID", "id", &Scheduleofgroup::ID},
        {"IDSubject", "id_subject", &Scheduleofgroup::IDSubject},
        {"IDGroup", "id_group", &Scheduleofgroup::IDGroup},
        {"IDSchedule", "id_schedule", &Scheduleofgroup::IDSchedule},
        {"IDLessonnumber", "id_lessonnumber", &Scheduleofgroup::IDLessonnumber},
        {"IDClassroom", "id_classroom", &Scheduleofgroup::IDClassroom},
    }};
};

struct Semester {
    std::uint64_t ID = 0;
    std::uint64_t Weeksquantity = 0;
};
template <>
struct RecordInfo<Semester> {
    static constexpr std::string_view table = "semester";
    static constexpr std::array<Field<Semester>, 2> fields{{
        {"ID", "id", &Semester::ID},
        {"Weeksquantity", "weeksquantity", &Semester::Weeksquantity},
    }};
};

struct Specialty {
    std::uint64_t ID = 0;
    std::string Code;
    std::string Name;
    std::uint64_t IDDuration = 0;
};
template <>
struct RecordInfo<Specialty> {
    static constexpr std::string_view table = "specialty";
    static constexpr std::array<Field<Specialty>, 4> fields{{
        {"ID", "id", &Specialty::ID},
        {"Code", "code", &Specialty::Code},
        {"Name", "name", &Specialty::Name},
        {"IDDuration", "id_duration", &Specialty::IDDuration},
    }};
};

struct Studyplan {
    std::uint64_t ID = 0;
    std::uint64_t IDSpecialty = 0;
};
template <>
struct RecordInfo<Studyplan> {
    static constexpr std::string_view table = "studyplan";
    static constexpr std::array<Field<Studyplan>, 2> fields{{
        {"ID", "id", &Studyplan::ID},
        {"IDSpecialty", "id_specialty", &Studyplan::IDSpecialty},
    }};
};

struct Subject {
    std::uint64_t ID = 0;
    std::string Name;
    std::string Shortname;
    std::uint64_t ID_professionalmodule = 0;
    std::uint64_t IDStype = 0;
};
template <>
struct RecordInfo<Subject> {
    static constexpr std::string_view table = "subject";
    static constexpr std::array<Field<Subject>, 5> fields{{
        {"ID", "id", &Subject::ID},
        {"Name", "name", &Subject::Name},
        {"Shortname", "shortname", &Subject::Shortname},
        {"ID_professionalmodule", "id_professionalmodule", &Subject::ID_professionalmodule},
        {"IDStype", "id_stype", &Subject::IDStype},
    }};
};

struct Subjectofgroup {
    std::uint64_t ID = 0;
    std::uint64_t IDSubject = 0;
    std::uint64_t IDGroup = 0;
    std::uint64_t IDTeacher = 0;
    std::uint64_t IDSemester = 0;
    std::uint64_t IDAttestation = 0;
    std::uint64_t Hoursquantity = 0;
    // What the generator needs beyond the hours; empty means derived from the hours, the
    // semester and the subject (timetable/load_rules.hpp says how).
    std::optional<std::uint64_t> Lessonsperweek;
    std::optional<std::uint64_t> Theorylessons;
    std::optional<std::uint64_t> Practicelessons;
    std::optional<std::uint64_t> IDSecondteacher;  // takes subgroup B at the same time
    std::optional<bool> Iscomputerpractice;
    // Each lesson of the row is this many consecutive pairs in one room (1 … 3); empty is one.
    std::optional<std::uint64_t> Pairslength;
    // The part of the group the row teaches: empty or "" the whole group, "A" or "B" a half, or a
    // part of one of the group's divisions (Division::Parts).
    std::optional<std::string> Part;
};
template <>
struct RecordInfo<Subjectofgroup> {
    static constexpr std::string_view table = "subjectofgroup";
    static constexpr std::array<Field<Subjectofgroup>, 14> fields{{
        {"ID", "id", &Subjectofgroup::ID},
        {"IDSubject", "id_subject", &Subjectofgroup::IDSubject},
        {"IDGroup", "id_group", &Subjectofgroup::IDGroup},
        {"IDTeacher", "id_teacher", &Subjectofgroup::IDTeacher},
        {"IDSemester", "id_semester", &Subjectofgroup::IDSemester},
        {"IDAttestation", "id_attestation", &Subjectofgroup::IDAttestation},
        {"Hoursquantity", "hoursquantity", &Subjectofgroup::Hoursquantity},
        {"Lessonsperweek", "lessonsperweek", &Subjectofgroup::Lessonsperweek},
        {"Theorylessons", "theorylessons", &Subjectofgroup::Theorylessons},
        {"Practicelessons", "practicelessons", &Subjectofgroup::Practicelessons},
        {"IDSecondteacher", "id_secondteacher", &Subjectofgroup::IDSecondteacher},
        {"Iscomputerpractice", "iscomputerpractice", &Subjectofgroup::Iscomputerpractice},
        {"Pairslength", "pairslength", &Subjectofgroup::Pairslength},
        {"Part", "part", &Subjectofgroup::Part},
    }};
};

struct Subjectofplan {
    std::uint64_t ID = 0;
    std::uint64_t IDPlan = 0;
    std::uint64_t IDSubject = 0;
    std::uint64_t Hoursquantitytotal = 0;
    std::uint64_t idepentwork = 0;
    std::uint64_t consulthours = 0;
};
template <>
struct RecordInfo<Subjectofplan> {
    static constexpr std::string_view table = "subjectofplan";
    static constexpr std::array<Field<Subjectofplan>, 6> fields{{
        {"ID", "id", &Subjectofplan::ID},
        {"IDPlan", "id_plan", &Subjectofplan::IDPlan},
        {"IDSubject", "id_subject", &Subjectofplan::IDSubject},
        {"Hoursquantitytotal", "hoursquantitytotal", &Subjectofplan::Hoursquantitytotal},
        {"idepentwork", "", &Subjectofplan::idepentwork},
        {"consulthours", "", &Subjectofplan::consulthours},
    }};
};

struct Subjecttype {
    std::uint64_t ID = 0;
    std::string Name;
};
template <>
struct RecordInfo<Subjecttype> {
    static constexpr std::string_view table = "subjecttype";
    static constexpr std::array<Field<Subjecttype>, 2> fields{{
        {"ID", "id", &Subjecttype::ID},
        {"Name", "name", &Subjecttype::Name},
    }};
};

// A week of the timetable kept by the office: generated, saved, then corrected and published.
// Monday is the date it starts from (YYYY-MM-DD); Version grows with every change, so that two
// clerks editing one week cannot overwrite each other unseen.
struct Savedweek {
    std::uint64_t ID = 0;
    std::string Title;
    std::string Monday;
    std::string Created;  // when it was saved, YYYY-MM-DD HH:MM:SS (the database's clock)
    std::uint64_t Seed = 0;
    std::uint64_t IDSemester = 0;
    bool Published = false;
    std::uint64_t Version = 0;
};
template <>
struct RecordInfo<Savedweek> {
    static constexpr std::string_view table = "savedweek";
    static constexpr std::array<Field<Savedweek>, 8> fields{{
        {"ID", "id", &Savedweek::ID},
        {"Title", "title", &Savedweek::Title},
        {"Monday", "monday", &Savedweek::Monday},
        {"Created", "created", &Savedweek::Created},
        {"Seed", "seed", &Savedweek::Seed},
        {"IDSemester", "id_semester", &Savedweek::IDSemester},
        {"Published", "published", &Savedweek::Published},
        {"Version", "version", &Savedweek::Version},
    }};
};

// One lesson of a saved week: Day 1 (Monday) to 6, Slot 0 to 10, Subgroup "" for the whole group,
// "A" or "B" for a half, or the name of a part of one of the group's divisions.
struct Weeklesson {
    std::uint64_t ID = 0;
    std::uint64_t IDWeek = 0;
    std::uint64_t Day = 0;
    std::uint64_t Slot = 0;
    std::uint64_t IDGroup = 0;
    std::string Subgroup;
    std::uint64_t IDSubject = 0;
    std::uint64_t IDTeacher = 0;
    std::uint64_t IDClassroom = 0;
};
template <>
struct RecordInfo<Weeklesson> {
    static constexpr std::string_view table = "weeklesson";
    static constexpr std::array<Field<Weeklesson>, 9> fields{{
        {"ID", "id", &Weeklesson::ID},
        {"IDWeek", "id_week", &Weeklesson::IDWeek},
        {"Day", "day", &Weeklesson::Day},
        {"Slot", "slot", &Weeklesson::Slot},
        {"IDGroup", "id_group", &Weeklesson::IDGroup},
        {"Subgroup", "subgroup", &Weeklesson::Subgroup},
        {"IDSubject", "id_subject", &Weeklesson::IDSubject},
        {"IDTeacher", "id_teacher", &Weeklesson::IDTeacher},
        {"IDClassroom", "id_classroom", &Weeklesson::IDClassroom},
    }};
};

// One change to a saved week: the version it made, who made it (the name of the write token),
// when (the database's clock) and what, in words.
struct Weekedit {
    std::uint64_t ID = 0;
    std::uint64_t IDWeek = 0;
    std::uint64_t Version = 0;
    std::string Who;
    std::string At;
    std::string What;
};
template <>
struct RecordInfo<Weekedit> {
    static constexpr std::string_view table = "weekedit";
    static constexpr std::array<Field<Weekedit>, 6> fields{{
        {"ID", "id", &Weekedit::ID},
        {"IDWeek", "id_week", &Weekedit::IDWeek},
        {"Version", "version", &Weekedit::Version},
        {"Who", "who", &Weekedit::Who},
        {"At", "at", &Weekedit::At},
        {"What", "what", &Weekedit::What},
    }};
};

// One of a teacher's rooms; preference 1 is tried first. A teacher with no rows teaches in the
// teacher's own IDClassroom. A row whose IDClassroom is 0 is an unused place in the list.
struct Teacherroom {
    std::uint64_t ID = 0;
    std::uint64_t IDTeacher = 0;
    std::uint64_t IDClassroom = 0;
    std::uint64_t Preference = 0;
};
template <>
struct RecordInfo<Teacherroom> {
    static constexpr std::string_view table = "teacherroom";
    static constexpr std::array<Field<Teacherroom>, 4> fields{{
        {"ID", "id", &Teacherroom::ID},
        {"IDTeacher", "id_teacher", &Teacherroom::IDTeacher},
        {"IDClassroom", "id_classroom", &Teacherroom::IDClassroom},
        {"Preference", "preference", &Teacherroom::Preference},
    }};
};

struct Teacher {
    std::uint64_t ID = 0;
    std::string Name;
    std::uint64_t IDClassroom = 0;
    std::string Surname;
    std::string Patronymic;
};
template <>
struct RecordInfo<Teacher> {
    static constexpr std::string_view table = "teacher";
    static constexpr std::array<Field<Teacher>, 5> fields{{
        {"ID", "id", &Teacher::ID},
        {"Name", "name", &Teacher::Name},
        {"IDClassroom", "id_classroom", &Teacher::IDClassroom},
        {"Surname", "surname", &Teacher::Surname},
        {"Patronymic", "patronymic", &Teacher::Patronymic},
    }};
};

// The college's term and day settings: the one stored row, or these defaults, which are the office's
// week (schedule::rules::defaultRuleList()). Termstart is the term's first Monday and Termend its
// last day (YYYY-MM-DD, "" when not set); Half "autumn" or "spring". Openslots holds each day's
// open slots, Monday to Saturday, as "0,1,2/0,1,2/…" (the API answers them as lists, timetable/
// college_setup.hpp reads them); Weekdays 5 closes Saturday, Slotsperday N every slot from N. A
// weight of 0 leaves its soft score unweighed.
struct College {
    std::uint64_t ID = 0;
    std::string Termstart;
    std::string Termend;
    std::string Half = "spring";
    std::uint64_t Weekdays = 6;
    std::uint64_t Slotsperday = 11;
    std::string Openslots =
        "0,1,2,3,4,5,6/0,1,2,3,4,5,6/0,1,2,3,6,7,8,9,10/0,1,2,3,4,5,6/0,1,2,3,4,5,6/0,1,2,3,6,7,8,9,10";
    std::uint64_t Splitabove = 20;
    bool Doublestaffing = true;
    std::uint64_t Windowsweight = 3;
    std::uint64_t Balanceweight = 1;
    std::uint64_t Crowdingweight = 1;
};
template <>
struct RecordInfo<College> {
    static constexpr std::string_view table = "college";
    static constexpr std::array<Field<College>, 12> fields{{
        {"ID", "id", &College::ID},
        {"Termstart", "termstart", &College::Termstart},
        {"Termend", "termend", &College::Termend},
        {"Half", "half", &College::Half},
        {"Weekdays", "weekdays", &College::Weekdays},
        {"Slotsperday", "slotsperday", &College::Slotsperday},
        {"Openslots", "openslots", &College::Openslots},
        {"Splitabove", "splitabove", &College::Splitabove},
        {"Doublestaffing", "doublestaffing", &College::Doublestaffing},
        {"Windowsweight", "windowsweight", &College::Windowsweight},
        {"Balanceweight", "balanceweight", &College::Balanceweight},
        {"Crowdingweight", "crowdingweight", &College::Crowdingweight},
    }};
};

// A rule the college enters for itself, as stored: Kind is its name ("teacher-unavailable", …;
// schedule/rules/college_rules.hpp says what each means), Hard that it must hold, else Weight
// (1 … 100) is what one breach costs. Whom it concerns by id (0: none, or every one where the kind
// allows it); Figure is the Max or Min of a limit; Slots, of the unavailable kinds, "day:slot"
// pairs, comma-separated ("1:0,1:1"). The API answers a rule in its kind's own fields.
struct Collegerule {
    std::uint64_t ID = 0;
    std::string Kind;
    bool Hard = true;
    std::uint64_t Weight = 0;
    std::uint64_t IDTeacher = 0;
    std::uint64_t IDGroup = 0;
    std::uint64_t IDClassroom = 0;
    std::uint64_t IDSubject = 0;
    std::uint64_t Figure = 0;
    std::string Slots;
};
template <>
struct RecordInfo<Collegerule> {
    static constexpr std::string_view table = "collegerule";
    static constexpr std::array<Field<Collegerule>, 10> fields{{
        {"ID", "id", &Collegerule::ID},
        {"Kind", "kind", &Collegerule::Kind},
        {"Hard", "hard", &Collegerule::Hard},
        {"Weight", "weight", &Collegerule::Weight},
        {"IDTeacher", "id_teacher", &Collegerule::IDTeacher},
        {"IDGroup", "id_group", &Collegerule::IDGroup},
        {"IDClassroom", "id_classroom", &Collegerule::IDClassroom},
        {"IDSubject", "id_subject", &Collegerule::IDSubject},
        {"Figure", "figure", &Collegerule::Figure},
        {"Slots", "slots", &Collegerule::Slots},
    }};
};

// A division of a group beyond its halves (brigades, …): its name and its parts' names,
// comma-separated ("Б1,Б2,Б3"). Two parts of one division share no students.
struct Division {
    std::uint64_t ID = 0;
    std::uint64_t IDGroup = 0;
    std::string Name;
    std::string Parts;
};
template <>
struct RecordInfo<Division> {
    static constexpr std::string_view table = "division";
    static constexpr std::array<Field<Division>, 4> fields{{
        {"ID", "id", &Division::ID},
        {"IDGroup", "id_group", &Division::IDGroup},
        {"Name", "name", &Division::Name},
        {"Parts", "parts", &Division::Parts},
    }};
};

// The semester the office sets for a group in place of the one its year of entry and the term give.
struct Groupsemester {
    std::uint64_t ID = 0;
    std::uint64_t IDGroup = 0;
    std::uint64_t Semester = 0;
};
template <>
struct RecordInfo<Groupsemester> {
    static constexpr std::string_view table = "groupsemester";
    static constexpr std::array<Field<Groupsemester>, 3> fields{{
        {"ID", "id", &Groupsemester::ID},
        {"IDGroup", "id_group", &Groupsemester::IDGroup},
        {"Semester", "semester", &Groupsemester::Semester},
    }};
};

}  // namespace records
