#!/usr/bin/env bash
# The libraries of src/ stand on each other bottom to top (README.md, "Guide to the code"): each
# includes only the headers of those below it. The table below is that order; a folder missing
# from it fails until it is given its place. Then the check is shown to catch a planted upward
# include, so that a broken pattern cannot pass it silently.
#   layers_test.sh [SRC]   (default: the repository's src/)
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# The bottom row uses one another as it always has; nothing in it reaches above it.
bottom="outcome color files jsontext settings console db auth http"
declare -A may_include=(
  [records]="$bottom"
  [workbook]="$bottom"
  # The generator: no database, no HTTP.
  [schedule]="outcome color files jsontext workbook"
  # The week domain: no HTTP, no handlers.
  [timetable]="outcome color files jsontext settings console db records workbook schedule"
  [api]="$bottom records workbook schedule timetable"
  [web]="$bottom"
  [routes]="$bottom records workbook schedule timetable api web"
)
for lib in $bottom; do may_include[$lib]="$bottom"; done

# Prints one line per include that goes against the table, and per folder that has no place in it.
violations() {
  local src="$1" dir lib file used line
  for dir in "$src"/*/; do
    lib="$(basename "$dir")"
    if [[ -z "${may_include[$lib]+set}" ]]; then
      echo "src/$lib/: not in the table of layers_test.sh"
      continue
    fi
    while IFS=: read -r file line used; do
      [[ "$used" == "$lib" || " ${may_include[$lib]} " == *" $used "* ]] && continue
      echo "${file#"$src"/}:$line: $lib includes $used/"
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$dir" |
             sed -E 's/^([^:]+):([0-9]+):.*include[[:space:]]*"([a-z_]+)\/.*/\1:\2:\3/')
  done
}

failed=0
found="$(violations "${1:-$repo/src}")"
if [[ -n "$found" ]]; then
  echo "FAIL: includes against the layers:" >&2
  echo "$found" >&2
  failed=1
fi

# A planted upward include in a scratch tree of two libraries is found and named.
scratch="$(mktemp -d /tmp/layers-test.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/timetable/deep" "$scratch/records"
printf '#include "records/models.hpp"\n#include <vector>\n' >"$scratch/timetable/week.cpp"
printf '  #  include "http/message.hpp"\n' >"$scratch/timetable/deep/route.cpp"
printf '#include "api/reply.hpp"\n' >"$scratch/records/models.hpp"
planted="$(violations "$scratch")"
expected="timetable/deep/route.cpp:1: timetable includes http/"
if [[ "$planted" != *"records/models.hpp:1: records includes api/"* || "$planted" != *"$expected"* ||
      "$planted" == *"week.cpp"* ]]; then
  echo "FAIL: the planted includes were not told as expected; told:" >&2
  echo "$planted" >&2
  failed=1
fi
exit "$failed"
