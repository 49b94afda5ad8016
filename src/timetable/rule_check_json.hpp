#pragma once
// A week's rule check as JSON, the one form both the saved week's check and the generation answer:
// {"hard":[{"rule","kind","ID","who","where","text"}…],"soft":[{"rule","kind","ID","weight","count"}…]}.

#include <string>

#include "timetable/week_rule_check.hpp"

namespace timetable {

void appendRuleCheck(std::string& out, const RuleCheck& check);

}  // namespace timetable
