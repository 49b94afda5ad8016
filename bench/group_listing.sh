#!/usr/bin/env bash
# The listing of a specialty's groups, GET /api/group/specialty/<id>, over HTTP: builds the release
# binary (or takes BENCH_SERVER, to compare two versions), starts a private MariaDB holding 1,000
# groups in 50 specialties of 20 and runs wrk against one specialty. Prints req/s and p99 of each
# round and their medians. See bench/README.md ("Groups by specialty").
#   bench/group_listing.sh
# Settings (environment): BENCH_ROUNDS (3), BENCH_SECONDS per wrk round (5), BENCH_SERVER.
set -euo pipefail

export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/processes.sh
source "$root/bench/processes.sh"
rounds="${BENCH_ROUNDS:-3}"
seconds="${BENCH_SECONDS:-5}"

"$root/scripts/setup" bench
server="$(bench_server "$root" "$root/build-release")"

# Short: the database's socket path must stay below 108 bytes.
tmp="$(mktemp -d /tmp/tt-groups.XXXXXX)"
db_dir="$tmp/db"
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

"$root/scripts/dev-db" start "$db_dir" >/dev/null
db_port="$(<"$db_dir/port")"
db_password="bench-$RANDOM$RANDOM"
sql() { "$root/scripts/dev-db" sql "$db_dir" "$@"; }
sql <<SQL
CREATE DATABASE Schedule CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER 'timetable'@'127.0.0.1' IDENTIFIED BY '$db_password';
GRANT SELECT, INSERT, UPDATE ON Schedule.* TO 'timetable'@'127.0.0.1';
SQL
sql Schedule <"$root/db/schema.sql"
sql Schedule <<SQL
INSERT INTO \`group\` (id_specialty, year, id_teacher, groupnumber, studentsquantity)
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
SELECT 1 + i % 50, 1 + i % 4, i, CONCAT('Группа-', i), 20 + i % 10 FROM n;
SQL

mkdir -p "$tmp/work/log" "$tmp/work/output"
port=""
for _ in $(seq 50); do
  candidate=$((20000 + RANDOM % 12000))
  if ! port_in_use "$candidate"; then
    port="$candidate"
    break
  fi
done
[[ -n "$port" ]] || { echo "bench: no free port found" >&2; exit 1; }
(
  cd "$tmp/work"
  exec env TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT="$db_port" TIMETABLE_DB_USER=timetable \
    TIMETABLE_DB_PASSWORD="$db_password" TIMETABLE_DB_NAME=Schedule "$server" "$port" >"$tmp/console.log" 2>&1
) &
server_pid=$!
url="http://127.0.0.1:$port/api/group/specialty/7"
for _ in $(seq 100); do
  curl -s -o /dev/null "$url" && break
  sleep 0.1
done
[[ "$(curl -s "$url" | grep -o '"ID"' | wc -l)" == 20 ]] || { echo "bench: $url does not list 20 groups" >&2; exit 1; }

for round in $(seq "$rounds"); do
  wrk -t2 -c64 -d"${seconds}s" --latency "$url" | awk -v round="$round" '
    function ms(v) {
      if (v ~ /us$/) return substr(v, 1, length(v) - 2) / 1000
      if (v ~ /ms$/) return substr(v, 1, length(v) - 2) + 0
      if (v ~ /s$/) return substr(v, 1, length(v) - 1) * 1000
      return v
    }
    /Non-2xx/ { print "bench: errors answered" > "/dev/stderr"; exit 1 }
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { p99 = ms($2) }
    END { printf "%s\t%s\t%.2f\n", round, rps, p99 }'
done | tee "$tmp/rounds.tsv"
sort -t$'\t' -k2,2n "$tmp/rounds.tsv" | awk -F'\t' -v n="$rounds" 'NR == int((n + 1) / 2) { r = $2 }
  END { printf "median req/s %s\n", r }'
sort -t$'\t' -k3,3n "$tmp/rounds.tsv" | awk -F'\t' -v n="$rounds" 'NR == int((n + 1) / 2) { p = $3 }
  END { printf "median p99 %s ms\n", p }'
