#pragma once
// The college as it sets up its own week: its term and day settings, the rules it entered, its
// groups' divisions and the semesters set by hand. One reader for everyone who generates, checks
// or edits a week, and the forms the generator takes them in.
//
// With nothing stored (no college row, no rules) the day rules are exactly the office's week,
// schedule::rules::defaults(), so that every week generated before is generated the same.

#include <cstdint>
#include <optional>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"
#include "schedule/rules/college_rules.hpp"
#include "schedule/rules/week_rules.hpp"
#include "timetable/names.hpp"

namespace timetable {

struct CollegeSetup {
    records::College college;  // the stored row, or the defaults
    // The day rules it gives: the open slots (each day's, within Weekdays and Slotsperday), the
    // size above which a group splits, the every-group daily limit (a hard "group-max-per-day"
    // rule for every group, else three), double staffing and the soft scores' weights.
    schedule::rules::RuleSet rules = schedule::rules::defaults();
    std::vector<records::Collegerule> constraints;  // by ID
    std::vector<records::Division> divisions;       // by ID
    std::vector<records::Groupsemester> overrides;
};

// Four statements, one per table; the first failure is the answer, as is a stored row that gives no
// rule set (which the college's routes never store).
outcome::Result<CollegeSetup> readCollegeSetup(db::Pool& pool);
outcome::Result<CollegeSetup> readCollegeSetup(db::Session& session);

// The setup of what was read: `college` none for no stored row.
outcome::Result<CollegeSetup> collegeSetupOf(std::optional<records::College> college,
                                             std::vector<records::Collegerule> constraints,
                                             std::vector<records::Division> divisions,
                                             std::vector<records::Groupsemester> overrides);

// The day rules a college's settings and rules give (CollegeSetup::rules); the reason names the
// setting that gives none.
outcome::Result<schedule::rules::RuleSet> dayRulesOf(const records::College& college,
                                                     const std::vector<records::Collegerule>& constraints);

// The group's semester now: the one set by hand, else from its year of entry and the term, the
// autumn half 2 × (year of Termstart − Year) + 1, the spring half 2 × (year of Termstart − 1 − Year)
// + 2; none when no term is set, the group has no year, or the figure is below 1.
std::optional<std::uint64_t> currentSemester(const records::Group& group, const CollegeSetup& setup);
// The same from the term alone, without what was set by hand.
std::optional<std::uint64_t> semesterOfTerm(const records::Group& group, const records::College& college);

// The college's rules in the generator's form, by the week's names; a rule of an unknown kind
// (never stored by the routes) is left out.
std::vector<schedule::rules::CollegeRule> collegeRules(const CollegeSetup& setup, const WeekNames& names);
// Each group's declared divisions (beyond its halves) by the week's names; groups without any are
// left out.
std::vector<schedule::rules::GroupDivisions> groupDivisions(const CollegeSetup& setup, const WeekNames& names);

}  // namespace timetable
