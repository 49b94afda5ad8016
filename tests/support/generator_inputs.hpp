#pragma once
// A small college for the generator's input files: two groups, one subject each, and their two
// teachers, one computer room among the rooms. Enough for a week with lessons on most days.

#include <string>

inline const std::string TwoGroupsInput = R"([
  {"name": "ИС-22", "quantity": 25, "subjects": [
    {"name": "ОАиП", "teacher": "Кузнецов А.И.", "is_computer": true,
     "lessons": {"theory": 2, "practice": 4, "week": 4}}]},
  {"name": "БД-11", "quantity": 18, "subjects": [
    {"name": "Ин. яз.", "teacher": "Соколова М.А.", "is_computer": false,
     "lessons": {"theory": 3, "practice": 0, "week": 3}}]}
])";

inline const std::string TwoTeachersInput = R"([
  {"name": "Кузнецов А.И.", "cabinets": [{"name": "204", "is_computer": true}]},
  {"name": "Соколова М.А.", "cabinets": [{"name": "105", "is_computer": false}]}
])";
