#pragma once
// The office's records a week is generated from, read in a fixed number of statements whatever
// the college's size: the college's setup (its term, day rules, rules and divisions), then one
// statement per table; of the teaching load, the rows the week is asked for only.

#include <cstdint>
#include <optional>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"
#include "timetable/college_setup.hpp"

namespace timetable {

struct College {
    CollegeSetup setup;
    std::vector<records::Semester> semesters;   // the semesters the load's rows may be of
    std::vector<records::Subjectofgroup> load;  // the rows the week is made of
    std::vector<records::Group> groups;
    std::vector<records::Subject> subjects;
    std::vector<records::Teacher> teachers;
    std::vector<records::Teacherroom> teacherRooms;
    std::vector<records::Classroom> classrooms;
};

// One semester's week: the rows of that semester, whatever the groups' current semesters. No
// college (nullopt) when the semester does not exist; a failure when the database does not answer.
outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester);

// The whole college's week: each group's rows of its current semester (currentLoad), so that one
// generation holds every group and no teacher or room is in two semesters' weeks at once. No
// college (nullopt) when the office has set no term, which the current semesters follow from.
outcome::Result<std::optional<College>> readWholeCollege(db::Pool& pool);

// Whether the office has set its term (the college's row holds its first day).
bool termSet(const CollegeSetup& setup);

// The rows of `load` that are of their group's current semester; a group whose current semester is
// not known (no term, no year of entry) has none.
std::vector<records::Subjectofgroup> currentLoad(std::vector<records::Subjectofgroup> load,
                                                 const std::vector<records::Group>& groups, const CollegeSetup& setup);

}  // namespace timetable
