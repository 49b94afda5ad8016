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

inline constexpr std::array<Limit, 4> LoadRowLimits{{
    {"Hoursquantity", MostHoursOfTerm, "не больше 2000 часов"},
    {"Lessonsperweek", MostPairsOfWeek, "не больше 18 пар в неделю (по три в день, шесть дней)"},
    {"Theorylessons", MostPairsOfTerm, "не больше 1000 пар за семестр"},
    {"Practicelessons", MostPairsOfTerm, "не больше 1000 пар за семестр"},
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

inline constexpr std::array<std::string_view, 3> LoadRowKey{"IDGroup", "IDSubject", "IDSemester"};

inline constexpr WriteRules<Subjectofgroup> LoadRowRules{
    .row = "строки нагрузки",
    .limits = LoadRowLimits,
    .references = LoadRowReferences,
    .unique = LoadRowKey,
    .named = "IDSubject",
    .shared = "эта дисциплина у группы в этом семестре уже есть; второй преподаватель указывается в IDSecondteacher",
    .nullEmpties = true,
};

}  // namespace records
