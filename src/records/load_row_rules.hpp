#pragma once
// The rules of a row of the teaching load (/api/subjectofgroup/), applied to its creates and
// updates and, for the limits, to the stored rows a week is generated from.
//
// The limits are what a term and a week can hold: a term's hours of one subject as the study
// plan's page bounds them (2000), its pairs (a pair is two academic hours) for theory and for
// practice, and for the pairs a week the most one group half can sit: three a day, six days.

#include <array>
#include <cstdint>
#include <string_view>

#include "records/models.hpp"
#include "records/write_rules.hpp"

namespace records {

inline constexpr std::uint64_t MostHoursOfTerm = 2000;
inline constexpr std::uint64_t MostPairsOfTerm = MostHoursOfTerm / 2;
inline constexpr std::uint64_t MostPairsOfWeek = 3 * 6;

// A lesson of more pairs than three in a row is no lesson a day of the office holds.
inline constexpr std::uint64_t MostPairsInARow = 3;

inline constexpr std::array<Limit, 5> LoadRowLimits{{
    {"Hoursquantity", MostHoursOfTerm, "не больше 2000 часов"},
    {"Lessonsperweek", MostPairsOfWeek, "не больше 18 пар в неделю (по три в день, шесть дней)"},
    {"Theorylessons", MostPairsOfTerm, "не больше 1000 пар за семестр"},
    {"Practicelessons", MostPairsOfTerm, "не больше 1000 пар за семестр"},
    {"Pairslength", MostPairsInARow, "занятие длится от 1 до 3 пар подряд", 1},
}};

// A row without its group, subject, teacher or semester never comes into a week; the second
// teacher and the form of assessment may be none.
inline constexpr std::array<Reference, 6> LoadRowReferences{{
    {"IDGroup", exists<Group>, "нет группы с ID ", "не указана группа"},
    {"IDSubject", exists<Subject>, "нет дисциплины с ID ", "не указана дисциплина"},
    {"IDTeacher", exists<Teacher>, "нет преподавателя с ID ", "не указан преподаватель"},
    {"IDSemester", exists<Semester>, "нет семестра с ID ", "не указан семестр"},
    {"IDAttestation", exists<Attestation>, "нет формы аттестации с ID ", ""},
    {"IDSecondteacher", exists<Teacher>, "нет преподавателя с ID ", ""},
}};

// The group's part too: each half or brigade may have its row of one subject.
inline constexpr std::array<std::string_view, 4> LoadRowKey{"IDGroup", "IDSubject", "IDSemester", "Part"};

// A row's Part is none or "" (the whole group), "A" or "B" (a half), or a part of one of its
// group's divisions; asked whenever a write carries the part or the group.
outcome::Result<std::optional<Refusal>> partRefusal(db::Pool& pool, const Subjectofgroup& row);
inline constexpr std::array<std::string_view, 2> LoadRowPartFields{"Part", "IDGroup"};
inline constexpr std::array<RowCheck<Subjectofgroup>, 1> LoadRowChecks{{{LoadRowPartFields, partRefusal}}};

inline constexpr WriteRules<Subjectofgroup> LoadRowRules{
    .row = "строки нагрузки",
    .limits = LoadRowLimits,
    .references = LoadRowReferences,
    .unique = LoadRowKey,
    .named = "IDSubject",
    .shared = "эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в IDSecondteacher",
    .nullEmpties = true,
    .checks = LoadRowChecks,
};

}  // namespace records
