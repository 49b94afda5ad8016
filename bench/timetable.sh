#!/usr/bin/env bash
# Generation of a week from the office's records, over HTTP: builds the release server and
# timetable_bench, starts a private MariaDB holding a generated college of each size, and times
# POST /api/timetable/generate against each, counting the statements the server sends; then saves the
# week, opens it, reads its views and edits a lesson (POST, GET, PATCH /api/weeks/…), timed and counted
# the same way. Prints two tables; fails when a request fails or the statements per request (of the
# generation, of an edit) differ between sizes. See
# bench/README.md ("Generation from the database").
#   bench/timetable.sh
# Settings (environment): BENCH_ROUNDS (7) timed requests per college, BENCH_GROUPS ("40 1000"),
# BENCH_BUILD (the build folder; build-bench).
set -euo pipefail

export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench}"
rounds="${BENCH_ROUNDS:-7}"
read -r -a sizes <<<"${BENCH_GROUPS:-40 1000}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIMETABLE_SANITIZE=OFF -DTIMETABLE_BENCH=ON \
  -DTIMETABLE_TESTS=OFF >/dev/null
cmake --build "$build" --target timetable_bench -j2 >&2
bench="$build/timetable_bench"

. "$root/bench/college_db.sh"
for groups in "${sizes[@]}"; do
  fill_college "$groups"
  # Saved weeks are written by the routes under /api/weeks/ (the tables exist once the schema is in).
  sql <<SQL
GRANT INSERT, UPDATE ON timetable_$groups.savedweek TO 'timetable'@'127.0.0.1';
GRANT INSERT, UPDATE ON timetable_$groups.weeklesson TO 'timetable'@'127.0.0.1';
GRANT INSERT, UPDATE ON timetable_$groups.weekedit TO 'timetable'@'127.0.0.1';
SQL
done

echo "Load at the start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT="$(<"$db_dir/port")" TIMETABLE_DB_USER=timetable \
  TIMETABLE_DB_PASSWORD="$password" "$bench" run "$rounds" "${sizes[@]}"
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
