#!/usr/bin/env bash
# The server's memory under workbook requests: builds the release binary, starts the server (no
# database: POST /api/schedule/xlsx needs none) and posts BENCH_CLIENTS weeks of just under
# 16 MiB at once to /api/schedule/xlsx. Prints the server's RSS before, its peak while they are
# answered (sampled every 50 ms) and BENCH_AFTER seconds after the last answer, and what every
# client got. See bench/README.md ("Workbook memory") for the figures.
#   bench/xlsx_memory.sh
# Settings (environment): BENCH_CLIENTS (16), BENCH_BODY_BYTES (16777216), BENCH_AFTER (10),
# BENCH_SERVER (a server binary to measure instead of building one, for comparing two versions),
# BENCH_PORT (default: a free port picked at random).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/processes.sh
source "$root/bench/processes.sh"
build="$root/build-release"
clients="${BENCH_CLIENTS:-16}"
body_bytes="${BENCH_BODY_BYTES:-16777216}"
after="${BENCH_AFTER:-10}"

[[ -n "${BENCH_SERVER:-}" ]] || "$root/scripts/setup" bench
server="$(bench_server "$root" "$build")"

tmp="$(mktemp -d /tmp/tt-xlsx-bench.XXXXXX)"
work="$tmp/work"
server_pid=""
sampler_pid=""

# shellcheck disable=SC2317  # only reached through the traps
cleanup() {
  trap - EXIT INT TERM
  stop_pid "$sampler_pid"
  stop_pid "$server_pid"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

pick_port() {
  local port _
  if [[ -n "${BENCH_PORT:-}" ]]; then
    echo "$BENCH_PORT"
    return 0
  fi
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    if ! port_in_use "$port"; then
      echo "$port"
      return 0
    fi
  done
  echo "bench: no free port found" >&2
  return 1
}

rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$server_pid/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f MiB", k / 1024 }'; }

# ---- the body and the server -----------------------------------------------------------------

python3 "$root/bench/xlsx_week.py" "$tmp/week.json" "$body_bytes"
mkdir -p "$work/log" "$work/output" "$work/tmp"
server_port="$(pick_port)"
(
  cd "$work"
  # No database listens on port 1: the start-up says so once, and this route never asks.
  exec env TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT=1 TMPDIR="$work/tmp" \
    "$server" "$server_port" >"$tmp/console.log" 2>&1
) &
server_pid=$!
url="http://127.0.0.1:$server_port/api/schedule/xlsx"
for _ in $(seq 100); do
  curl -s -o /dev/null "$url" && break
  sleep 0.1
done
sleep 1
rss_idle="$(rss_kib)"

# ---- the burst -------------------------------------------------------------------------------

# Every 50 ms, the largest RSS seen so far goes to the file.
(
  peak=0
  while rss="$(awk '/^VmRSS/ { print $2 }' "/proc/$server_pid/status" 2>/dev/null)"; do
    ((rss > peak)) && peak="$rss" && echo "$peak" >"$tmp/peak"
    sleep 0.05
  done
) &
sampler_pid=$!

echo "Posting $clients bodies of $(stat -c %s "$tmp/week.json") bytes at once..."
started="$(date +%s.%N)"
client_pids=()
for i in $(seq "$clients"); do
  # No "Expect: 100-continue": the body goes at once, as browsers send it.
  curl -s -o "$tmp/reply.$i" -D "$tmp/head.$i" -H 'Expect:' -H 'Content-Type: application/json' \
    --max-time 600 --data-binary "@$tmp/week.json" \
    -w "%{http_code} %{time_total}\n" "$url" >"$tmp/status.$i" &
  client_pids+=($!)
done
# A client whose connection broke still wrote its status line (000).
for pid in "${client_pids[@]}"; do wait "$pid" || true; done
finished="$(date +%s.%N)"
rss_end="$(rss_kib)"
sleep "$after"
rss_after="$(rss_kib)"
stop_pid "$sampler_pid"
sampler_pid=""
rss_peak="$(cat "$tmp/peak")"
rss_hwm="$(awk '/^VmHWM/ { print $2 }' "/proc/$server_pid/status")"

# ---- what the clients got --------------------------------------------------------------------

echo
echo "| client | status | seconds | reply bytes | Retry-After |"
echo "|---|---|---|---|---|"
for i in $(seq "$clients"); do
  read -r code secs <"$tmp/status.$i"
  retry="$(awk -F': ' 'tolower($1) == "retry-after" { gsub("\r", "", $2); print $2 }' "$tmp/head.$i" 2>/dev/null || true)"
  kind="$(stat -c %s "$tmp/reply.$i" 2>/dev/null || echo 0)"
  if [[ "$code" == 200 && "$(head -c 2 "$tmp/reply.$i")" != PK ]]; then kind="$kind (not a workbook)"; fi
  echo "| $i | $code | $secs | $kind | ${retry:--} |"
done
echo
awk -v s="$started" -v f="$finished" 'BEGIN { printf "All answered in %.1f s.\n", f - s }'
echo "Server RSS: idle $(mib "$rss_idle"), peak $(mib "$rss_peak") (VmHWM $(mib "$rss_hwm"))," \
  "growth $(mib $((rss_peak - rss_idle))); at the last answer $(mib "$rss_end"), ${after} s after" \
  "$(mib "$rss_after") ($(mib $((rss_after - rss_idle))) above idle)"
