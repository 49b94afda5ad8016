#!/usr/bin/env bash
# The documents hold to the tree. docs/api.md's route table is the one list of routes in the
# documents, and the API page (html/api.html) is the one the browser shows; each /api route (and
# /healthz, which the page shows too) of one must be in the other, so that neither drifts when a
# route is added. And every relative link of README.md, docs/ and bench/README.md leads to a file
# that exists, and a #fragment to a heading of that file; and every file they name in `code` exists.
#   docs_test.sh [REPO]
set -uo pipefail
shopt -s nullglob

repo="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# --- the route list ---------------------------------------------------------------------------

# The patterns in the first column of the table under "## Routes" (a cell may hold several).
documented="$(awk '
  /^## / { inside = ($0 == "## Routes") }
  inside && /^\| `/ {
    split($0, cells, "|"); cell = cells[2]
    while (match(cell, /`[^`]+`/)) { print substr(cell, RSTART + 1, RLENGTH - 2); cell = substr(cell, RSTART + RLENGTH) }
  }
' "$repo/docs/api.md" | grep -E '^(/api/.+|/healthz)$' | sort -u)"
shown="$(grep -o 'data-route="[^"]*"' "$repo/html/api.html" | sed 's/^data-route="//; s/"$//' | sort -u)"

[[ "$(wc -l <<<"$documented")" -gt 20 ]] || fail "docs/api.md's route table lists only: $documented"
[[ "$(wc -l <<<"$shown")" -gt 20 ]] || fail "html/api.html shows only: $shown"
only_page="$(comm -13 <(echo "$documented") <(echo "$shown"))"
only_docs="$(comm -23 <(echo "$documented") <(echo "$shown"))"
[[ -z "$only_page" ]] || fail "routes on the API page that docs/api.md's route table lacks: $(echo $only_page)"
[[ -z "$only_docs" ]] || fail "routes in docs/api.md's route table that the API page lacks: $(echo $only_docs)"

# --- the links --------------------------------------------------------------------------------

# A heading's fragment as the repository's web view makes it: lower case, punctuation dropped,
# blanks become hyphens.
fragments() {
  sed -n 's/^#\{1,6\} \+//p' "$1" | tr '[:upper:]' '[:lower:]' |
    sed -e 's/[^[:alnum:] _-]//g' -e 's/ /-/g'
}

documents=("$repo/README.md" "$repo/bench/README.md" "$repo"/docs/*.md)
for document in "${documents[@]}"; do
  name="${document#"$repo"/}"
  # Links outside code: fenced blocks and `inline code` are dropped first.
  while IFS= read -r target; do
    [[ "$target" =~ ^[a-z]+: ]] && continue # another site, mail
    path="${target%%#*}"
    fragment=""
    [[ "$target" == *'#'* ]] && fragment="${target#*#}"
    file="$document"
    [[ -n "$path" ]] && file="$(dirname "$document")/$path"
    if [[ ! -e "$file" ]]; then
      fail "$name links to $target: no such file"
    elif [[ -n "$fragment" ]] && ! fragments "$file" | grep -qxF -- "$fragment"; then
      fail "$name links to $target: no such heading"
    fi
  done < <(awk '/^ *```/ { fenced = !fenced; next } !fenced' "$document" | sed 's/`[^`]*`//g' |
    grep -o '\](\([^)]*\))' | sed 's/^](//; s/)$//')
done

# --- the files named ----------------------------------------------------------------------------

# Every file a document names in `code` with its folder and a source file's extension exists,
# named from the top of the repository or from src/ or static/js/, the roots the documents name
# headers and modules from: a file that moves or goes takes its mentions with it.
for document in "${documents[@]}"; do
  name="${document#"$repo"/}"
  while IFS= read -r named; do
    found=""
    for root in "" src/ static/js/; do
      [[ -e "$repo/$root$named" ]] && { found=1; break; }
    done
    [[ -n "$found" ]] || fail "$name names $named: no such file"
  done < <(awk '/^ *```/ { fenced = !fenced; next } !fenced' "$document" | grep -o '`[^`]*`' | tr -d '`' |
    tr ' ,;()' '\n' | grep -E '^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)+\.(hpp|cpp|h|js|mjs|html|css|sql|sh|py|md)$' | sort -u)
done

if ((failed > 0)); then
  echo "$failed failed" >&2
  exit 1
fi
echo "docs: the route lists agree, every link leads somewhere and every file named exists"
