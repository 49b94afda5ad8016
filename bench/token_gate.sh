#!/usr/bin/env bash
# The write gate under hostile clients: builds the release binary, starts the server (no database:
# the gate answers before any statement) and runs bench/token_gate.py twice, each against a fresh
# server: BENCH_CLIENTS connections at once sending a 15 MiB POST /api/weeks/ without a token (the
# server's RSS before and at its peak), then BENCH_SECONDS of wrong tokens to /api/session/check
# (checks answered, and the bytes of log/Requests_API.log and of the console after it). See
# bench/README.md ("Token gate") for the figures.
#   bench/token_gate.sh
# Settings (environment): BENCH_CLIENTS (160), BENCH_SECONDS (10), BENCH_SERVER (a server binary
# to measure instead of building one, for comparing two versions).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/processes.sh
source "$root/bench/processes.sh"
build="$root/build-release"
clients="${BENCH_CLIENTS:-160}"
seconds="${BENCH_SECONDS:-10}"

[[ -n "${BENCH_SERVER:-}" ]] || "$root/scripts/setup" bench
server="$(bench_server "$root" "$build")"

tmp="$(mktemp -d /tmp/tt-token-bench.XXXXXX)"
server_pid=""
# shellcheck disable=SC2317  # only reached through the traps
cleanup() {
  trap - EXIT INT TERM
  stop_pid "$server_pid"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_server() {
  rm -rf "$tmp/work"
  mkdir -p "$tmp/work/log"
  # sha256 of a token nobody sends: the gate reads a real entry and refuses every request.
  echo '[{"Name":"clerk","Token":"sha256:4c6fe1d79dd5595d75e9b7c82dbdc4481996f7aea7143e7153c8eb5e9f94ea45"}]' \
    >"$tmp/work/tokens.json"
  port=""
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    port_in_use "$port" || break
  done
  (
    cd "$tmp/work"
    # No database listens on port 1: the start-up says so once, and the gate never asks.
    exec env TIMETABLE_DB_HOST=127.0.0.1 TIMETABLE_DB_PORT=1 "$server" "$port" >"$tmp/console.log" 2>&1
  ) &
  server_pid=$!
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/healthz" && break
    sleep 0.1
  done
}

start_server
echo "$clients anonymous 15 MiB bodies to /api/weeks/ at once:"
python3 "$root/bench/token_gate.py" bodies "$port" "$server_pid" "$clients"
stop_pid "$server_pid"

start_server
echo "Wrong tokens to /api/session/check for $seconds s:"
python3 "$root/bench/token_gate.py" guesses "$port" "$seconds"
echo "log/Requests_API.log $(stat -c %s "$tmp/work/log/Requests_API.log") bytes, console $(stat -c %s "$tmp/console.log") bytes"
