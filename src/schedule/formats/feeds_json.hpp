#pragma once
// The data feeds, compact: teachers in the teachers file's form, subjects with their field names
// as keys. A list without entries is null.

#include <string>
#include <vector>

#include "schedule/models.hpp"

namespace schedule {

std::string teachersJSON(const std::vector<Teacher>& teachers) noexcept;
std::string subjectsJSON(const std::vector<Subject>& subjects) noexcept;

}  // namespace schedule
