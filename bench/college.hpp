#pragma once
// A synthetic college of a given size for the benchmarks: 12 subjects per group, a teacher per
// 1.5 groups, 2 rooms per teacher (the second with computers), a quarter of the subjects on
// computers, every third group with one double-staffed subject, and group sizes on both sides
// of the split at 20 students. Names are as long as the sample input's: short room, group and
// subject names, teacher names beyond the 15 bytes a std::string holds without allocating. The same
// size always gives the same college.

#include <string>

#include "schedule/models.hpp"

namespace bench {

struct College {
    schedule::GroupMap groups;
    schedule::TeacherMap teachers;
};

College makeCollege(int groups);

// The college in the input files' form.
std::string groupsFile(const College& college);
std::string teachersFile(const College& college);

}  // namespace bench
