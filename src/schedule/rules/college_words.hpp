#pragma once
// The office's words for the college rules: whom a rule concerns, what it asks, the days and pairs
// it names. The rule's text (ruleText) and every breach's sentence (breaches) are made of these,
// so that the page's «Петров П.П.: не больше 4 пар в день» and the check's «Петров П.П.: не больше
// 4 пар в день, а в понедельник 5 пар» say the rule the same way.

#include <string>
#include <string_view>

#include "schedule/rules/college_rules.hpp"

namespace schedule::rules::words {

std::string_view dayName(int day);  // "понедельник"
std::string onDay(int day);         // "в понедельник", "во вторник"
std::string everyDay(int day);      // "по понедельникам"
std::string pairAt(int day, int slot);  // "понедельник, 1 пара"

// Whom the rule concerns, by name: "Петров П.П.", "группа ИС-21", "аудитория 101"; `name` "" is
// every one of them ("каждый преподаватель", "каждая группа").
std::string whom(CollegeKind kind, std::string_view name);

// What a limit or the days-apart rule asks, with the subject's name where it has one: "не больше
// 4 пар в день", «занятия "ОАиП" — не больше одного в день». Not of the unavailable kinds.
std::string asks(const CollegeRule& rule, std::string_view subject);

// The verb of an unavailable kind: "не работает", "не учится", "закрыта".
std::string_view notFree(CollegeKind kind);

// Whether the rule's slots hold the whole of `day` (every slot of it): then it reads "по понедельникам".
bool wholeDay(const CollegeRule& rule, int day);

}  // namespace schedule::rules::words
