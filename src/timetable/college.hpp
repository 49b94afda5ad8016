#pragma once
// The office's records a week is generated from, read in a fixed number of statements whatever
// the college's size: one per table, the teaching load of the one semester only.

#include <cstdint>
#include <optional>
#include <vector>

#include "db/pool.hpp"
#include "outcome/result.hpp"
#include "records/models.hpp"

namespace timetable {

struct College {
    records::Semester semester;
    std::vector<records::Subjectofgroup> load;  // the semester's rows
    std::vector<records::Group> groups;
    std::vector<records::Subject> subjects;
    std::vector<records::Teacher> teachers;
    std::vector<records::Teacherroom> teacherRooms;
    std::vector<records::Classroom> classrooms;
};

// No college (nullopt) when the semester does not exist; a failure when the database does not answer.
outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester);

}  // namespace timetable
