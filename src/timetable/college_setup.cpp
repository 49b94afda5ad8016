#include "timetable/college_setup.hpp"

#include <algorithm>
#include <charconv>
#include <map>

#include "records/college_forms.hpp"
#include "records/storage.hpp"
#include "timetable/college_kinds.hpp"

namespace timetable {
namespace {

namespace rules = schedule::rules;

template <class R>
void sortById(std::vector<R>& records) {
    std::sort(records.begin(), records.end(), [](const R& a, const R& b) { return a.ID < b.ID; });
}

template <records::Statements D>
outcome::Result<CollegeSetup> read(D& on) {
    auto colleges = records::findAll<records::College>(on);
    if (!colleges) return outcome::fail(colleges.reason());
    auto constraints = records::findAll<records::Collegerule>(on);
    if (!constraints) return outcome::fail(constraints.reason());
    auto divisions = records::findAll<records::Division>(on);
    if (!divisions) return outcome::fail(divisions.reason());
    auto overrides = records::findAll<records::Groupsemester>(on);
    if (!overrides) return outcome::fail(overrides.reason());
    sortById(*colleges);
    std::optional<records::College> college;
    if (!colleges->empty()) college = colleges->front();
    return collegeSetupOf(std::move(college), std::move(*constraints), std::move(*divisions), std::move(*overrides));
}

// The year of a YYYY-MM-DD date; none for "".
std::optional<std::int64_t> yearOf(const std::string& date) {
    std::int64_t year = 0;
    if (date.size() < 4) return std::nullopt;
    const auto [end, error] = std::from_chars(date.data(), date.data() + 4, year);
    if (error != std::errc() || end != date.data() + 4) return std::nullopt;
    return year;
}

// The whom of a rule by the week's names: "" for 0 (every one, or none the kind names).
std::string nameOrEvery(const NameOfId& names, std::uint64_t id) { return id == 0 ? std::string() : nameOf(names, id); }

}  // namespace

outcome::Result<CollegeSetup> readCollegeSetup(db::Pool& pool) { return read(pool); }
outcome::Result<CollegeSetup> readCollegeSetup(db::Session& session) { return read(session); }

outcome::Result<CollegeSetup> collegeSetupOf(std::optional<records::College> college,
                                             std::vector<records::Collegerule> constraints,
                                             std::vector<records::Division> divisions,
                                             std::vector<records::Groupsemester> overrides) {
    CollegeSetup setup;
    if (college) setup.college = std::move(*college);
    sortById(constraints);
    sortById(divisions);
    sortById(overrides);
    auto dayRules = dayRulesOf(setup.college, constraints);
    if (!dayRules) return outcome::fail(dayRules.reason());
    setup.rules = std::move(*dayRules);
    setup.constraints = std::move(constraints);
    setup.divisions = std::move(divisions);
    setup.overrides = std::move(overrides);
    return setup;
}

outcome::Result<rules::RuleSet> dayRulesOf(const records::College& college,
                                           const std::vector<records::Collegerule>& constraints) {
    const auto open = records::openSlotsOf(college.Openslots);
    if (!open) return outcome::fail("Openslots: \"" + college.Openslots + "\" — не шесть списков пар");
    std::vector<std::uint64_t> masks(rules::DaysAWeek, 0);
    for (std::size_t d = 0; d < masks.size(); ++d) {
        // Weekdays 5 closes Saturday; Slotsperday N every slot from N.
        if (college.Weekdays == 5 && rules::dayNumber(static_cast<int>(d)) == rules::LastDay) continue;
        for (const std::uint64_t slot : (*open)[d])
            if (slot < college.Slotsperday && slot < schedule::SlotsPerDay) masks[d] |= std::uint64_t{1} << slot;
    }
    // The every-group daily limit: the strictest hard rule for every group; three when there is
    // no rule for every group; none beyond the day's slots when the only ones are weighed.
    std::optional<std::uint64_t> mostADay;
    bool everyGroupRule = false;
    for (const records::Collegerule& rule : constraints) {
        if (rule.Kind != rules::kindName(rules::CollegeKind::GroupMaxPerDay) || rule.IDGroup != 0) continue;
        everyGroupRule = true;
        if (rule.Hard) mostADay = std::min(mostADay.value_or(rule.Figure), rule.Figure);
    }
    if (!everyGroupRule) mostADay = 3;

    std::vector<rules::Rule> list{{rules::Kind::OpenSlots, rules::Hard, masks},
                                  {rules::Kind::SplitAbove, rules::Hard, {college.Splitabove}}};
    if (mostADay) list.push_back({rules::Kind::MostADay, rules::Hard, {*mostADay}});
    if (college.Doublestaffing) list.push_back({rules::Kind::DoubleStaffing, rules::Hard, {}});
    if (college.Windowsweight) list.push_back({rules::Kind::TeacherWindows, college.Windowsweight, {}});
    if (college.Balanceweight) list.push_back({rules::Kind::DayBalance, college.Balanceweight, {}});
    if (college.Crowdingweight) list.push_back({rules::Kind::SubjectCrowding, college.Crowdingweight, {}});
    return rules::RuleSet::of(std::move(list));
}

std::optional<std::uint64_t> semesterOfTerm(const records::Group& group, const records::College& college) {
    const auto termYear = yearOf(college.Termstart);
    if (!termYear || group.Year == 0) return std::nullopt;
    const auto entered = static_cast<std::int64_t>(group.Year);
    const std::int64_t semester =
        college.Half == "autumn" ? 2 * (*termYear - entered) + 1 : 2 * (*termYear - 1 - entered) + 2;
    if (semester < 1) return std::nullopt;
    return static_cast<std::uint64_t>(semester);
}

std::optional<std::uint64_t> currentSemester(const records::Group& group, const CollegeSetup& setup) {
    for (const records::Groupsemester& set : setup.overrides)
        if (set.IDGroup == group.ID && set.Semester > 0) return set.Semester;
    return semesterOfTerm(group, setup.college);
}

std::vector<rules::CollegeRule> collegeRules(const CollegeSetup& setup, const WeekNames& names) {
    std::vector<rules::CollegeRule> out;
    for (const records::Collegerule& stored : setup.constraints) {
        const CollegeKindFields* kind = collegeKindNamed(stored.Kind);
        if (!kind) continue;
        rules::CollegeRule rule;
        rule.id = stored.ID;
        rule.kind = kind->kind;
        rule.weight = stored.Hard ? rules::HardRule : stored.Weight;
        if (kind->teacher) rule.teacher = nameOrEvery(names.teachers, stored.IDTeacher);
        if (kind->group) rule.group = nameOrEvery(names.groups, stored.IDGroup);
        if (kind->room) rule.room = nameOrEvery(names.rooms, stored.IDClassroom);
        if (kind->subject) rule.subject = nameOrEvery(names.subjects, stored.IDSubject);
        if (kind->figure()) rule.figure = stored.Figure;
        if (kind->slots())
            for (const records::DayAndSlot& at : records::slotsOf(stored.Slots).value_or(std::vector<records::DayAndSlot>{}))
                rule.slots.push_back({static_cast<int>(at.day), static_cast<int>(at.slot)});
        out.push_back(std::move(rule));
    }
    return out;
}

std::vector<rules::GroupDivisions> groupDivisions(const CollegeSetup& setup, const WeekNames& names) {
    std::map<std::uint64_t, rules::GroupDivisions> byGroup;
    for (const records::Division& division : setup.divisions) {
        rules::GroupDivisions& group = byGroup[division.IDGroup];
        group.group = nameOf(names.groups, division.IDGroup);
        group.divisions.push_back(records::partsOf(division.Parts));
    }
    std::vector<rules::GroupDivisions> out;
    for (auto& [id, group] : byGroup) out.push_back(std::move(group));
    return out;
}

}  // namespace timetable
