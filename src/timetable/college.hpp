#pragma once
// The office's records a week is generated from, read in a fixed number of statements whatever
// the college's size: one per table, the teaching load of the one semester only.

#include <cstdint>
#include <optional>
#include <vector>

#include "api/models.hpp"
#include "db/pool.hpp"
#include "outcome/result.hpp"

namespace timetable {

struct College {
    api::Semester semester;
    std::vector<api::Subjectofgroup> load;  // the semester's rows
    std::vector<api::Group> groups;
    std::vector<api::Subject> subjects;
    std::vector<api::Teacher> teachers;
    std::vector<api::Teacherroom> teacherRooms;
    std::vector<api::Classroom> classrooms;
};

// No college (nullopt) when the semester does not exist; a failure when the database does not answer.
outcome::Result<std::optional<College>> readCollege(db::Pool& pool, std::uint64_t semester);

}  // namespace timetable
