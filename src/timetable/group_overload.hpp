#pragma once
// A group whose load asks more pairs a week than its week can hold: no placement can give it all,
// so the report names the group as the cause, once, before its subjects, rather than blaming
// whichever subjects the placement happened to leave out.

#include <cstdint>
#include <string>
#include <vector>

#include "timetable/generator_input.hpp"
#include "timetable/week_report.hpp"

namespace timetable {

struct GroupOverload {
    std::string group;
    std::uint64_t asked = 0;  // pairs a week each half of the group is asked to sit
    std::uint64_t fits = 0;   // the pairs a group half may sit in a week, by the daily limit of the week's rules
};

// The groups of `input` that ask more than fits, by name.
std::vector<GroupOverload> overloadedGroups(const GeneratorInput& input);

// «ИС-24: 21 пара в неделю, а в неделе помещается 18».
std::string overloadText(const GroupOverload& overload);

// The entries of an overloaded group that are still short point at the group's line instead of
// a reason of their own.
void blameOverloads(std::vector<ReportEntry>& report, const std::vector<GroupOverload>& overloads);

// [{"group", "asked", "fits", "text"}, ...]
void appendOverloads(std::string& out, const std::vector<GroupOverload>& overloads);

}  // namespace timetable
