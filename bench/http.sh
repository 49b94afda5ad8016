#!/usr/bin/env bash
# The server's speed over HTTP: builds the release binary, starts a private MariaDB holding a
# college of 1,000 teachers, starts the server and nginx, and runs wrk against them; prints one
# table and the server's memory. See bench/README.md for what is measured and the figures.
#   bench/http.sh
# Settings (environment): BENCH_ROUNDS (3), BENCH_SECONDS per wrk round (5), BENCH_IDLE
# connections (10000), BENCH_PORT_BASE (first of 50 ports to take the HTTP ports from; default:
# free ports picked at random), BENCH_SERVER (a server binary to measure instead of building one,
# for comparing two versions).
set -euo pipefail

export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/processes.sh
source "$root/bench/processes.sh"
build="$root/build-release"
rounds="${BENCH_ROUNDS:-3}"
seconds="${BENCH_SECONDS:-5}"
idle_count="${BENCH_IDLE:-10000}"
threads=2
connections=64
teachers=1000

"$root/scripts/setup" bench
server="$(bench_server "$root" "$build")"

# Short: the database's socket path must stay below 108 bytes.
tmp="$(mktemp -d /tmp/tt-bench.XXXXXX)"
db_dir="$tmp/db"
work="$tmp/work"
results="$tmp/results.tsv"
server_pid=""
nginx_pid=""
idle_pid=""

# shellcheck disable=SC2317  # only reached through the traps
cleanup() {
  trap - EXIT INT TERM
  exec 7>&- 2>/dev/null || true
  stop_pid "$idle_pid"
  stop_pid "$server_pid"
  stop_pid "$nginx_pid"
  "$root/scripts/dev-db" stop "$db_dir" || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

next_offset=0
pick_port() {
  local port _
  for _ in $(seq 50); do
    if [[ -n "${BENCH_PORT_BASE:-}" ]]; then
      port=$((BENCH_PORT_BASE + next_offset))
      next_offset=$((next_offset + 1))
    else
      port=$((20000 + RANDOM % 12000))
    fi
    if ! port_in_use "$port"; then
      echo "$port"
      return 0
    fi
  done
  echo "bench: no free port found" >&2
  return 1
}

wait_for_http() {
  local url="$1" _
  for _ in $(seq 100); do
    curl -s -o /dev/null "$url" && return 0
    sleep 0.1
  done
  echo "bench: nothing answers at $url" >&2
  return 1
}

# ---- the database: the demo college, its teachers filled up to $teachers --------------------

"$root/scripts/dev-db" start "$db_dir"
db_port="$(<"$db_dir/port")"
db_password="bench-$RANDOM$RANDOM"
sql() { "$root/scripts/dev-db" sql "$db_dir" "$@"; }
sql <<SQL
CREATE DATABASE Schedule CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER 'timetable'@'127.0.0.1' IDENTIFIED BY '$db_password';
GRANT SELECT, INSERT, UPDATE ON Schedule.* TO 'timetable'@'127.0.0.1';
SQL
sql Schedule <"$root/db/schema.sql"
sql Schedule <"$root/db/demo.sql"
sql Schedule <<SQL
INSERT INTO teacher (surname, name, patronymic, id_classroom)
WITH RECURSIVE n (i) AS (
  SELECT (SELECT COUNT(*) FROM teacher) + 1
  UNION ALL SELECT i + 1 FROM n WHERE i < $teachers
)
SELECT CONCAT('Преподавателев', i), CONCAT('Имя', i), CONCAT('Отчествович', i),
       1 + i % (SELECT COUNT(*) FROM classroom)
FROM n;
SQL

# ---- the working directory and the files to serve --------------------------------------------

mkdir -p "$work/static" "$work/log" "$work/output"
ln -s "$root/html" "$work/html"
ln -s "$root/input" "$work/input"
ln -s "$root/models.txt" "$work/models.txt"
echo '[{"Name":"bench","Token":"bench-token"}]' >"$work/tokens.json"
declare -A file_sizes=([2k]=2048 [50k]=51200 [1m]=1048576)
for name in 2k 50k 1m; do
  head -c "${file_sizes[$name]}" /dev/urandom >"$work/static/file-$name.bin"
done
# nginx's workers may run as another user when this runs as root.
chmod a+rx "$tmp" "$work" "$work/static"
chmod a+r "$work"/static/*

# ---- the server ------------------------------------------------------------------------------

# The idle connections need descriptors beyond the usual 1024.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

server_port="$(pick_port)"
# A place for every connection at the generation route: this measures its throughput, not the
# bound that keeps a burst of long generations off the rest (bench/generation_burst.sh measures that).
(
  cd "$work"
  exec env TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT="$db_port" TIMETABLE_DB_USER=timetable \
    TIMETABLE_DB_PASSWORD="$db_password" TIMETABLE_DB_NAME=Schedule TIMETABLE_GENERATORS="$connections" \
    "$server" "$server_port" >"$tmp/console.log" 2>&1
) &
server_pid=$!
ours="http://127.0.0.1:$server_port"
wait_for_http "$ours/static/file-2k.bin"

# ---- nginx, serving the same folder ----------------------------------------------------------

nginx_dir="$tmp/nginx"
mkdir -p "$nginx_dir/logs"
nginx_port="$(pick_port)"
cat >"$nginx_dir/nginx.conf" <<CONF
worker_processes auto;
pid $nginx_dir/nginx.pid;
error_log $nginx_dir/logs/error.log;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  sendfile on;
  access_log off;
  # Our server keeps a connection for any number of requests; so does nginx here.
  keepalive_requests 1000000;
  client_body_temp_path $nginx_dir/body;
  proxy_temp_path $nginx_dir/proxy;
  fastcgi_temp_path $nginx_dir/fastcgi;
  uwsgi_temp_path $nginx_dir/uwsgi;
  scgi_temp_path $nginx_dir/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work;
  }
}
CONF
nginx -p "$nginx_dir" -c "$nginx_dir/nginx.conf" -g 'daemon off;' 2>"$nginx_dir/logs/start.log" &
nginx_pid=$!
theirs="http://127.0.0.1:$nginx_port"
wait_for_http "$theirs/static/file-2k.bin"

# ---- measuring -------------------------------------------------------------------------------

# One wrk round: appends "NAME<TAB>req/s<TAB>p99 ms" to the results.
wrk_round() {
  local name="$1" url="$2" out
  out="$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$url")"
  if grep -q "Non-2xx or 3xx responses" <<<"$out"; then
    echo "bench: $url answered errors:" >&2
    echo "$out" >&2
    return 1
  fi
  awk -v name="$name" '
    function ms(v) {
      if (v ~ /us$/) return substr(v, 1, length(v) - 2) / 1000
      if (v ~ /ms$/) return substr(v, 1, length(v) - 2) + 0
      if (v ~ /s$/) return substr(v, 1, length(v) - 1) * 1000
      return v
    }
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { p99 = ms($2) }
    END { printf "%s\t%s\t%.2f\n", name, rps, p99 }' <<<"$out" >>"$results"
}

slap_queries=0
# The database's own limit: mysqlslap running the server's SELECT on as many connections as wrk
# opens, over TCP like the server. Appends "NAME<TAB>rate<TAB>-", the rate in runs of the whole
# query per second (a query of two statements counts once).
slap_round() {
  local name="$1" query="$2" queries="$3" out secs statements
  statements="$(awk -F';' '{ print NF }' <<<"$query")"
  out="$(mysqlslap --no-defaults -h127.0.0.1 -P"$db_port" -utimetable -p"$db_password" \
    --create-schema=Schedule --delimiter=";" --concurrency="$connections" --iterations=1 \
    --number-of-queries="$queries" --query="$query" 2>&1)"
  secs="$(awk '/Average number of seconds to run all queries/ { print $(NF - 1) }' <<<"$out")"
  if [[ -z "$secs" ]]; then
    echo "bench: mysqlslap failed:" >&2
    echo "$out" >&2
    return 1
  fi
  awk -v name="$name" -v q="$queries" -v s="$secs" -v n="$statements" \
    'BEGIN { printf "%s\t%.0f\t-\n", name, q / s / n }' >>"$results"
}

# As many queries as take about $seconds, from a short trial run.
slap_size() {
  local query="$1" trial=$((connections * 200)) before rate
  before="$(wc -l <"$results")"
  slap_round trial "$query" "$trial"
  rate="$(tail -n 1 "$results" | cut -f2)"
  sed -i "$((before + 1)),\$d" "$results"
  echo $(((rate * seconds * $(awk -F';' '{ print NF }' <<<"$query") / connections + 1) * connections))
}

one_sql="SELECT * FROM \`teacher\` WHERE \`id\` = 1 ORDER BY \`id\` LIMIT 1"
all_sql="SELECT * FROM \`teacher\`"
# What the server sends for /api/teacher/1: whether the table has id - 1 rows, then the row.
count_sql="SELECT COUNT(*) FROM (SELECT 1 FROM \`teacher\` LIMIT 0) AS \`counted\`"

: >"$results"
echo "Warming up..."
for url in "$ours/static/file-2k.bin" "$theirs/static/file-2k.bin" "$ours/api/teacher/1" "$ours/plan/"; do
  wrk -t"$threads" -c"$connections" -d1s "$url" >/dev/null
done
one_queries="$(slap_size "$one_sql")"
all_queries="$(slap_size "$all_sql")"
pair_queries="$(slap_size "$count_sql;$one_sql")"

rss_idle_start="$(awk '/VmRSS/ { print $2 }' "/proc/$server_pid/status")"

for round in $(seq "$rounds"); do
  echo "Round $round of $rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  # Alternate who goes first, so that neither always meets a warmer or a busier machine.
  pairs=(
    "static 2 KB|wrk|$ours/static/file-2k.bin|nginx 2 KB|wrk|$theirs/static/file-2k.bin"
    "static 50 KB|wrk|$ours/static/file-50k.bin|nginx 50 KB|wrk|$theirs/static/file-50k.bin"
    "static 1 MB|wrk|$ours/static/file-1m.bin|nginx 1 MB|wrk|$theirs/static/file-1m.bin"
    "GET /api/teacher/1|wrk|$ours/api/teacher/1|limit /api/teacher/1|slap|$one_sql|$one_queries"
    "GET /api/teacher/|wrk|$ours/api/teacher/|limit /api/teacher/|slap|$all_sql|$all_queries"
  )
  for pair in "${pairs[@]}"; do
    IFS='|' read -r n1 k1 u1 n2 k2 u2 q2 <<<"$pair"
    first=("$n1" "$k1" "$u1" "")
    second=("$n2" "$k2" "$u2" "${q2:-}")
    if ((round % 2 == 0)); then
      tmp_swap=("${first[@]}")
      first=("${second[@]}")
      second=("${tmp_swap[@]}")
    fi
    for side in first second; do
      declare -n run="$side"
      if [[ "${run[1]}" == wrk ]]; then wrk_round "${run[0]}" "${run[2]}"; else slap_round "${run[0]}" "${run[2]}" "${run[3]}"; fi
      unset -n run
    done
  done
  slap_round "limit, both statements of /1" "$count_sql;$one_sql" "$pair_queries"
  wrk_round "GET /plan/" "$ours/plan/"
  wrk_round "GET /api/schedule/generate" "$ours/api/schedule/generate"
  wrk_round "GET /api/getgroups/" "$ours/api/getgroups/"
done

rss_busy_end="$(awk '/VmRSS/ { print $2 }' "/proc/$server_pid/status")"

# ---- idle keep-alive connections -------------------------------------------------------------

echo "Opening $idle_count idle keep-alive connections..."
rss_before_idle="$(awk '/VmRSS/ { print $2 }' "/proc/$server_pid/status")"
mkfifo "$tmp/idle.in"
python3 "$root/bench/idle_connections.py" 127.0.0.1 "$server_port" "$idle_count" /static/file-2k.bin \
  <"$tmp/idle.in" >"$tmp/idle.out" &
idle_pid=$!
exec 7>"$tmp/idle.in"
for _ in $(seq 600); do
  grep -q '^open' "$tmp/idle.out" 2>/dev/null && break
  kill -0 "$idle_pid" 2>/dev/null || break
  sleep 0.2
done
idle_open="$(awk '/^open/ { print $2 }' "$tmp/idle.out")"
sleep 1
rss_with_idle="$(awk '/VmRSS/ { print $2 }' "/proc/$server_pid/status")"
for round in $(seq "$rounds"); do
  echo "Round $round of $rounds with idle connections (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  wrk_round "GET /api/teacher/1, idle open" "$ours/api/teacher/1"
done
exec 7>&-
wait "$idle_pid" || true
idle_pid=""
idle_still="$(awk '/^still open/ { print $3 }' "$tmp/idle.out")"
rss_peak="$(awk '/VmHWM/ { print $2 }' "/proc/$server_pid/status")"

# ---- the table -------------------------------------------------------------------------------

echo
echo "wrk -t$threads -c$connections -d${seconds}s --latency; mysqlslap --concurrency=$connections;" \
  "median of $rounds rounds; load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$results" <<'PY'
import statistics, sys
rows = {}
order = []
for line in open(sys.argv[1]):
    name, rps, p99 = line.rstrip("\n").split("\t")
    if name not in rows:
        rows[name] = ([], [])
        order.append(name)
    rows[name][0].append(float(rps))
    if p99 != "-":
        rows[name][1].append(float(p99))
med = {n: statistics.median(r[0]) for n, r in rows.items()}
against = {
    "static 2 KB": "nginx 2 KB", "static 50 KB": "nginx 50 KB", "static 1 MB": "nginx 1 MB",
    "GET /api/teacher/1": "limit /api/teacher/1", "GET /api/teacher/": "limit /api/teacher/",
    "GET /api/teacher/1, idle open": "GET /api/teacher/1",
}
print(f"| {'target':<32} | {'req/s':>9} | {'p99 ms':>7} | {'ratio':<38} |")
print(f"|{'-' * 34}|{'-' * 11}|{'-' * 9}|{'-' * 40}|")
for name in order:
    p99 = f"{statistics.median(rows[name][1]):.2f}" if rows[name][1] else "-"
    ratio = ""
    if name in against and against[name] in med:
        ratio = f"{med[name] / med[against[name]]:.2f}x {against[name]}"
    elif name.startswith("limit, both") and "GET /api/teacher/1" in med:
        ratio = f"GET /api/teacher/1 is {med['GET /api/teacher/1'] / med[name]:.2f}x this"
    print(f"| {name:<32} | {med[name]:>9.0f} | {p99:>7} | {ratio:<38} |")
PY
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
echo
echo "Server RSS: after start-up and warm-up $(mib "$rss_idle_start"), after the rounds $(mib "$rss_busy_end")," \
  "peak $(mib "$rss_peak")"
echo "Idle keep-alive connections: ${idle_open:-0} of $idle_count open, ${idle_still:-0} still open at the end;" \
  "RSS $(mib "$rss_before_idle") before, $(mib "$rss_with_idle") with them" \
  "(+$(mib $((rss_with_idle - rss_before_idle))))"
