#!/usr/bin/env bash
# Publishing a week of 1,000 groups on a fresh install, over HTTP: builds the release server,
# starts a private MariaDB with two databases made the way scripts/run makes the office's (the
# schema, the demo college, whose six timetable days are what MariaDB's statistics of `schedule`
# are taken from), one of them without the keys a publish goes through (as before migration 004),
# adds two saved weeks of 1,000 groups to each, and times POST /api/weeks/ID/publish against each,
# alternating the two weeks, with a fresh server per database. Prints one table; fails when a
# publish by this version's server is not answered 200. See bench/README.md ("Publishing a week").
#   bench/publish.sh
# Settings (environment): BENCH_ROUNDS (3) publishes per server and database, BENCH_SERVER (a
# server binary to measure instead of building one), BENCH_SERVER_BEFORE (an earlier version's
# binary, measured the same way first; none by default).
set -euo pipefail

export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/processes.sh
source "$root/bench/processes.sh"
rounds="${BENCH_ROUNDS:-3}"
groups=1000

"$root/scripts/setup" bench
server="$(bench_server "$root" "$root/build-release")"

# Short: the database's socket path must stay below 108 bytes.
tmp="$(mktemp -d /tmp/tt-pub.XXXXXX)"
db_dir="$tmp/db"
work="$tmp/work"
server_pid=""
# shellcheck disable=SC2317  # only reached through the traps
cleanup() {
  trap - EXIT INT TERM
  stop_pid "$server_pid"
  "$root/scripts/dev-db" stop "$db_dir" || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$root/scripts/dev-db" start "$db_dir"
db_port="$(<"$db_dir/port")"
db_password="bench-$RANDOM$RANDOM"
sql() { "$root/scripts/dev-db" sql "$db_dir" "$@"; }
sql <<<"CREATE USER 'timetable'@'127.0.0.1' IDENTIFIED BY '$db_password';"

# Two weeks of the same groups, six days, three pairs a day: 18,000 lessons each, about the size of
# the week generated for the 1,000-group college of bench/timetable.sh.
fill_weeks() {
  sql "$1" <<SQL
INSERT INTO savedweek (title, monday, created, seed, id_semester, published, version) VALUES
  ('Первая', '2027-01-11', '2027-01-04 10:00:00', 1, 1, 0, 1),
  ('Вторая', '2027-01-18', '2027-01-04 10:00:00', 2, 1, 0, 1);
INSERT INTO weeklesson (id_week, day, slot, id_group, subgroup, id_subject, id_teacher, id_classroom)
SELECT w.id, d.seq, s.seq, g.seq, '', 1 + (g.seq + d.seq + s.seq) % 12, 1 + g.seq % 1500, 1 + (g.seq + s.seq) % 1200
FROM savedweek w, seq_1_to_6 d, seq_0_to_2 s, seq_1_to_$groups g;
SQL
}

# make_database NAME KEYS: a fresh install of its own for each server; KEYS "without" drops the keys
# migration 004 adds, leaving the tables as they were before it.
make_database() {
  sql <<SQL
CREATE DATABASE $1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
GRANT SELECT, INSERT, UPDATE ON $1.* TO 'timetable'@'127.0.0.1';
SQL
  sql "$1" <"$root/db/schema.sql"
  if [[ "$2" == without ]]; then
    sql "$1" <<SQL
ALTER TABLE schedule DROP KEY schedule_group_weekday;
ALTER TABLE scheduleofgroup DROP KEY scheduleofgroup_id_group;
ALTER TABLE savedweek DROP KEY savedweek_published;
SQL
  fi
  sql "$1" <"$root/db/demo.sql"
  # What a fresh install's statistics hold: taken from the demo's few rows (MariaDB recomputes
  # them in the background once a tenth of a table has changed; this makes the moment certain).
  sql "$1" <<<"ANALYZE TABLE schedule, scheduleofgroup, savedweek" >/dev/null
  sql <<SQL
GRANT DELETE ON $1.schedule TO 'timetable'@'127.0.0.1';
GRANT DELETE ON $1.scheduleofgroup TO 'timetable'@'127.0.0.1';
SQL
  fill_weeks "$1"
  # The week's lessons were saved some time before they are published.
  sql "$1" <<<"ANALYZE TABLE weeklesson, lesson" >/dev/null
}

mkdir -p "$work/log" "$work/output" "$work/static"
ln -s "$root/html" "$work/html"
ln -s "$root/input" "$work/input"
ln -s "$root/models.txt" "$work/models.txt"
echo '[{"Name":"bench","Token":"bench-token"}]' >"$work/tokens.json"

wait_for_http() {
  local _
  for _ in $(seq 100); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "bench: nothing answers at $1" >&2
  return 1
}

echo "Load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| server | keys | publish | week | status | time |\n|---|---|---:|---:|---:|---:|\n'
servers=()
[[ -n "${BENCH_SERVER_BEFORE:-}" ]] && servers+=("earlier=$BENCH_SERVER_BEFORE")
servers+=("this=$server")
status=0
for named in "${servers[@]}"; do
  version_name="${named%%=*}"
  binary="${named#*=}"
  for keys in without with; do
    db="${version_name}_${keys}_keys"
    make_database "$db" "$keys"
    port=""
    for _ in $(seq 50); do
      port=$((20000 + RANDOM % 12000))
      port_in_use "$port" || break
    done
    (
      cd "$work"
      exec env TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT="$db_port" TIMETABLE_DB_USER=timetable \
        TIMETABLE_DB_PASSWORD="$db_password" TIMETABLE_DB_NAME="$db" \
        "$binary" "$port" >"$tmp/console-$db.log" 2>&1
    ) &
    server_pid=$!
    wait_for_http "http://127.0.0.1:$port/healthz"
    for round in $(seq "$rounds"); do
      week=$((2 - round % 2))
      version="$(sql "$db" -N -B <<<"SELECT version FROM savedweek WHERE id = $week")"
      reply="$(curl -s -o "$tmp/reply" -w '%{http_code} %{time_total}' -X POST \
        -H 'Authorization: Bearer bench-token' -d "{\"Version\":$version}" \
        "http://127.0.0.1:$port/api/weeks/$week/publish")"
      read -r code seconds <<<"$reply"
      printf '| %s | %s | %d | %d | %s | %s ms |\n' "$version_name" "$keys" "$round" "$week" "$code" \
        "$(awk -v s="$seconds" 'BEGIN { printf "%.0f", s * 1000 }')"
      if [[ "$code" != 200 ]]; then
        echo "bench: publish of week $week answered $code: $(head -c 300 "$tmp/reply")" >&2
        # A publish may outlast the pool's 30 s read time-out: for the earlier version, that is the finding.
        [[ "$version_name" == earlier ]] || status=1
      fi
    done
    stop_pid "$server_pid"
    server_pid=""
  done
done
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
