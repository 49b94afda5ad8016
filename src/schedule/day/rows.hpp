#pragma once
// What a row of a group's table holds, seen from subgroup A, B or the whole group. A subgroup
// "has" a row when its subject text there is not empty.

#include "schedule/models.hpp"

namespace schedule::rows {

inline bool hasA(const Row& row) { return !row.Subject[0].empty(); }
inline bool hasB(const Row& row) { return !row.Subject[1].empty(); }
inline bool isEmpty(const Row& row) { return !hasA(row) && !hasB(row); }
inline bool isFull(const Row& row) { return hasA(row) && hasB(row); }
inline bool isHalf(const Row& row) { return hasA(row) != hasB(row); }
inline bool isAOnly(const Row& row) { return hasA(row) && !hasB(row); }
inline bool isBOnly(const Row& row) { return hasB(row) && !hasA(row); }

// For subgroup A or B.
inline bool has(const Row& row, Audience subgroup) { return subgroup == Audience::SubgroupA ? hasA(row) : hasB(row); }
inline bool hasOther(const Row& row, Audience subgroup) {
    return subgroup == Audience::SubgroupA ? hasB(row) : hasA(row);
}

}  // namespace schedule::rows
