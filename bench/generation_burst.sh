#!/usr/bin/env bash
# A burst of anonymous generations from the office's records against the release server, with
# /healthz and plain reads timed while it lasts: builds the server and burst_bench, starts a private
# MariaDB holding a generated college, and runs the burst once per server setting, each on a fresh
# server. See bench/README.md ("A burst of generations").
#   bench/generation_burst.sh
# Settings (environment): BENCH_BURST (48) generations at once, BENCH_GROUPS (1000) the college's
# size, BENCH_SERVERS (the settings compared: the gate wide open, then the default), BENCH_BUILD
# (the build folder; build-bench).
set -euo pipefail

export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench}"
count="${BENCH_BURST:-48}"
groups="${BENCH_GROUPS:-1000}"
read -r -a servers <<<"${BENCH_SERVERS:-wide-open:TIMETABLE_GENERATORS=64 default}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIMETABLE_SANITIZE=OFF -DTIMETABLE_BENCH=ON \
  -DTIMETABLE_TESTS=OFF >/dev/null
cmake --build "$build" --target timetable_bench burst_bench -j2 >&2
bench="$build/timetable_bench"

. "$root/bench/college_db.sh"
fill_college "$groups"

echo "Cores: $(nproc); load at the start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT="$(<"$db_dir/port")" TIMETABLE_DB_USER=timetable \
  TIMETABLE_DB_PASSWORD="$password" "$build/burst_bench" "$count" "$groups" "${servers[@]}"
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
