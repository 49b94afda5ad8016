# shellcheck shell=bash
# Shared by the benchmark scripts (sourced): stopping what they started and finding free ports.

# Stops a process the script started: TERM, up to 10 s for it to go, then KILL.
stop_pid() {
  local pid="$1" waited=0
  [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && ((waited < 40)); do
    sleep 0.25
    waited=$((waited + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A refused connection means nobody listens there.
port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The server to measure: $BENCH_SERVER when it is set, otherwise a release build made in BUILD.
# Prints the binary's path alone; the build's own output goes to standard error.
bench_server() {
  local root="$1" build="$2"
  if [[ -n "${BENCH_SERVER:-}" ]]; then
    printf '%s\n' "$BENCH_SERVER"
    return 0
  fi
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIMETABLE_TESTS=OFF >/dev/null || return 1
  cmake --build "$build" --target timetable-server -j2 >&2 || return 1
  printf '%s\n' "$build/timetable-server"
}
