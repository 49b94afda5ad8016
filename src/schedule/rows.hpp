#pragma once
// What a row of a group's table holds, seen from subgroup A, B or the whole group. A subgroup
// "has" a row when its subject text there is not empty.

#include <cstdint>

#include "schedule/models.hpp"

namespace schedule::rows {

inline bool hasA(const Row& row) { return !row.Subject[0].empty(); }
inline bool hasB(const Row& row) { return !row.Subject[1].empty(); }
inline bool isEmpty(const Row& row) { return !hasA(row) && !hasB(row); }
inline bool isFull(const Row& row) { return hasA(row) && hasB(row); }
inline bool isHalf(const Row& row) { return hasA(row) != hasB(row); }
inline bool isAOnly(const Row& row) { return hasA(row) && !hasB(row); }
inline bool isBOnly(const Row& row) { return hasB(row) && !hasA(row); }

// For subgroup 0 (A) or 1 (B).
inline bool has(const Row& row, std::uint8_t subgroup) { return subgroup == 0 ? hasA(row) : hasB(row); }
inline bool hasOther(const Row& row, std::uint8_t subgroup) { return subgroup == 0 ? hasB(row) : hasA(row); }

}  // namespace schedule::rows
