#!/usr/bin/env bash
# The repair search on planted colleges with rules of their own (teachers away a day, daily
# limits, subjects a day apart, halves and brigades, rows two pairs long), from an empty week and
# after the day placement, beside FET with the same rules: makes sure FET is installed
# (scripts/setup bench), builds college_table in a Release build folder of its own and prints its
# markdown table. See bench/README.md ("The college's own rules").
#   bench/college.sh [college_table arguments]
# e.g. bench/college.sh --sizes=40,300 --seeds=1,2,3 --fet-limit=120
# Settings (environment): BENCH_BUILD (the build folder; build-college).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$root/build-college}"

command -v fet-cl >/dev/null 2>&1 || "$root/scripts/setup" bench >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIMETABLE_SANITIZE=OFF -DTIMETABLE_BENCH=ON \
  -DTIMETABLE_TESTS=OFF >/dev/null
cmake --build "$build" --target college_table -j2 >&2

work="$(mktemp -d /tmp/college-table.XXXXXX)"
trap 'rm -rf "$work"' EXIT
uptime >&2
"$build/college_table" --work="$work" "$@"
