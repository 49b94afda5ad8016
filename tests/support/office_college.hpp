#pragma once
// A generated college in the office's tables, for timing generation from the database. Per 40
// groups: 5 specialties of 8 groups, 15 to 30 students a group, 10 to 12 subjects a group (3
// common to all, the rest from its specialty's 9, two of those 9 on computers) making 16 to 18
// pairs a week, 60 teachers each teaching a run of neighbouring groups one or two subjects,
// 48 rooms (every fourth with computers), every third teacher with two rooms in `teacherroom`.
// Everything scales with the groups. One semester (id 1, 17 weeks); half the load rows set
// their lessons a week, the others leave it to be derived from the hours. The same size always
// gives the same rows.

#include <cstddef>
#include <string>

namespace bench {

struct OfficeCollege {
    std::size_t loadRows = 0;
    std::string sql;  // INSERTs into the tables of db/schema.sql, which must be empty
};

constexpr int OfficeSemester = 1;

OfficeCollege officeCollege(int groups);

}  // namespace bench
