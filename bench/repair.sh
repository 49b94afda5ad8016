#!/usr/bin/env bash
# The repair search on planted colleges beside the day-by-day placement and FET: makes sure FET is
# installed (scripts/setup bench), builds repair_table in a Release build folder of its own and
# prints its markdown table. See bench/README.md ("Repair search").
#   bench/repair.sh [repair_table arguments]
# e.g. bench/repair.sh --sizes=40,300,1000 --seeds=1,2,3 --tightness=0.5 --fet-limit=600
# Settings (environment): BENCH_BUILD (the build folder; build-repair).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$root/build-repair}"

command -v fet-cl >/dev/null 2>&1 || "$root/scripts/setup" bench >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIMETABLE_SANITIZE=OFF -DTIMETABLE_BENCH=ON \
  -DTIMETABLE_TESTS=OFF >/dev/null
cmake --build "$build" --target repair_table repair_bench -j2 >&2

work="$(mktemp -d /tmp/repair-table.XXXXXX)"
trap 'rm -rf "$work"' EXIT
uptime >&2
"$build/repair_table" --work="$work" "$@"
