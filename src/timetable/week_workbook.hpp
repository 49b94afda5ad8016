#pragma once
// A saved week laid out for paper, as the clerks hang it up: one sheet per group, teacher or room
// that has lessons in the week, in the order of the names they show (plain byte order, which for
// Russian names is the alphabet's but for Ё), each sheet a table of pairs by day.
//
//   row 1   the week's title
//   row 2   "Группа ИС-21 — неделя с 14.12.2026 по 19.12.2026"
//   row 3   Пара | Время | Понедельник, 14.12 | … | Суббота, 19.12      (rows 1–3 on every page)
//   then    one row per pair, 1 to the last pair any lesson of the week takes, the same on every
//           sheet; a cell holds its lessons one after another, each the subject (after
//           "подгр. А: " or "подгр. Б: " for a subgroup) and, on the next line, the other two of
//           group, teacher and room
//
// Printed landscape on A4, one page wide. The rows keep no height of their own, so that a
// spreadsheet program fits each to its wrapped lines. A week without lessons is one sheet
// "Нет занятий" that says so (a workbook needs a sheet). Lessons outside Monday–Saturday or past
// the eleventh pair, which no edit can make, are left out; a Monday that is no date leaves the
// dates out.

#include <vector>

#include "records/models.hpp"
#include "schedule/workbook.hpp"
#include "timetable/names.hpp"

namespace timetable {

enum class WeekView { Group, Teacher, Room };

// `bells` in order of id: slot s is the (s+1)-th, as in the week's views.
schedule::Workbook weekWorkbook(const records::Savedweek& week, const std::vector<records::Weeklesson>& lessons,
                                const WeekNames& names, const std::vector<records::Lesson>& bells, WeekView view);

}  // namespace timetable
