/*
 * Checks a stored week against the college's rules as they are at the moment of the call.
 * checkSavedWeek opens the week, then reads the reference tables, the college setup and the load,
 * stopping at the first read that fails and passing on its reason. checkRules makes the RuleCheck,
 * and the closed-slot breaches and the clash and seat problems are then appended to its hard list,
 * so one list carries what three separate checks found.
 */
#include "timetable/saved_week_check.hpp"

#include <cstdint>
#include <limits>

#include "records/storage.hpp"
#include "timetable/college_setup.hpp"
#include "timetable/reference_tables.hpp"
#include "timetable/week_checks.hpp"
#include "timetable/week_store.hpp"

namespace timetable {
namespace {

// The rule the clashes and the seats stand for, as the check names it.
constexpr std::string_view ClashRule = "одно занятие в одно время у преподавателя, аудитории и группы; аудитория по группе";

// The week's load: its semester's rows, or each group's of its current semester for a week of the
// whole college.
outcome::Result<std::vector<records::Subjectofgroup>> loadOfWeek(db::Pool& pool, const records::Savedweek& week,
                                                                 const ReferenceTables& tables, const CollegeSetup& setup) {
    if (week.IDSemester != 0) return records::findWhere<records::Subjectofgroup>(pool, "id_semester", db::Value(week.IDSemester));
    auto all = records::findAll<records::Subjectofgroup>(pool);
    if (!all) return all;
    std::vector<records::Subjectofgroup> current;
    // A row counts only while its semester is its group's current one: with the group now in
    // semester 3, its rows of semester 2 are dropped. A group with no current semester adds
    // nothing, since an empty optional equals no number.
    for (const records::Subjectofgroup& row : *all)
        for (const records::Group& group : tables.groups)
            if (group.ID == row.IDGroup && currentSemester(group, setup) == row.IDSemester) current.push_back(row);
    return current;
}

}  // namespace

std::vector<LongLoad> longLoadOf(const std::vector<records::Subjectofgroup>& load) {
    std::vector<LongLoad> rows;
    // A missing Pairslength reads as 1 and is skipped, so the dereference below is reached only
    // when a value is present.
    for (const records::Subjectofgroup& row : load)
        if (row.Pairslength.value_or(1) > 1)
            rows.push_back({row.ID, row.IDGroup, row.IDSubject, row.Part.value_or(""), *row.Pairslength});
    return rows;
}

outcome::Result<std::optional<RuleCheck>> checkSavedWeek(db::Pool& pool, std::uint64_t id) {
    const auto opened = openWeek(pool, id);
    if (!opened) return outcome::fail(opened.reason());
    // A missing week is a success holding an empty optional, so callers can tell it from a failed
    // read.
    if (!*opened) return std::optional<RuleCheck>();
    const OpenedWeek& week = **opened;
    const auto tables = readReferenceTables(pool);
    if (!tables) return outcome::fail(tables.reason());
    const auto setup = readCollegeSetup(pool);
    if (!setup) return outcome::fail(setup.reason());
    const auto load = loadOfWeek(pool, week.week, *tables, *setup);
    if (!load) return outcome::fail(load.reason());
    // Stays default for a week of the whole college, or when the semester has no row; weekProblems
    // uses it to decide which lessons need computers.
    records::Semester semester;
    if (week.week.IDSemester != 0) {
        const auto found = records::first<records::Semester>(pool, "id", db::Value(week.week.IDSemester));
        if (!found) return outcome::fail(found.reason());
        if (found->found) semester = found->record;
    }

    const WeekNames names = weekNames(*tables);
    const auto divisions = groupDivisions(*setup, names);
    RuleCheck check = checkRules(withDailyLimit(collegeRules(*setup, names), setup->rules.mostADay()), divisions,
                                 week.lessons, names, longLoadOf(*load));
    for (HardBreach& breach : closedSlotBreaches(week.lessons, names, setup->rules)) check.hard.push_back(std::move(breach));
    // WeekRecords holds references, so everything named here must outlive the weekProblems call.
    const WeekRecords records{tables->groups, tables->subjects, tables->rooms, *load, semester, names, setup->rules, divisions};
    // The limit is the largest size_t, so the check runs through the whole week instead of
    // stopping after a few problems.
    for (std::string& problem : weekProblems(week.lessons, records, std::numeric_limits<std::size_t>::max()))
        check.hard.push_back({std::string(ClashRule), "clash", 0, "", "", std::move(problem)});
    return std::optional<RuleCheck>(std::move(check));
}

}  // namespace timetable
