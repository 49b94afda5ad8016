#!/usr/bin/env bash
# db/migrations/*.sql bring a database made with an earlier db/schema.sql to exactly the tables that
# db/schema.sql makes today (columns, their order, types, nullability and defaults, and indexes),
# keep its rows, and change nothing when run again: scripts/run runs them all on every start, also
# over a database it has just filled with the demo. One private MariaDB serves every case.
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dev_db="$root/scripts/dev-db"
old_schema="$root/tests/scripts/fixtures/schema_before_teaching_load.sql"
migrations=("$root"/db/migrations/*.sql)

work="$(mktemp -d /tmp/migration-test.XXXXXX)"
dir="$work/db"
cleanup() {
  "$dev_db" stop "$dir" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}
ok() { passed=$((passed + 1)); }
# same WHAT GOT WANT, each a list of lines; a difference is shown as a diff from WANT to GOT.
same() {
  if [[ "$2" == "$3" ]]; then ok; else
    fail "$1:"$'\n'"$(diff -U1 --label want --label got <(printf '%s\n' "$3") <(printf '%s\n' "$2") | head -n 60)"
  fi
}

sql() { "$dev_db" sql "$dir" -N -B "$@"; }
# load WHAT DATABASE FILE: the file runs to its end without an error.
load() {
  if sql "$2" <"$3" >"$work/out" 2>&1; then ok; else
    # The client repeats the whole statement before its error; the error says enough.
    fail "$1: $(basename "$3") into $2: $(grep -m 3 '^ERROR' "$work/out" || head -c 600 "$work/out")"
    return 1
  fi
}
# Every migration in order, as scripts/run applies them.
migrate() {
  local m status=0
  for m in "${migrations[@]}"; do load "$1" "$2" "$m" || status=1; done
  return "$status"
}

# Everything about database $1's tables that the server and the office rely on, one line per table,
# column and index part, without the database's name, so that two databases compare line by line.
# A column without a default and one whose default is NULL are told apart.
shape() {
  sql -e "
SELECT 'table', TABLE_NAME, ENGINE, TABLE_COLLATION
  FROM information_schema.TABLES WHERE TABLE_SCHEMA = '$1' ORDER BY TABLE_NAME;
SELECT 'column', TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE,
       COALESCE(COLUMN_DEFAULT, '(no default)'), EXTRA, COALESCE(COLLATION_NAME, '-')
  FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '$1' ORDER BY TABLE_NAME, ORDINAL_POSITION;
SELECT 'index', TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME,
       COALESCE(SUB_PART, '-'), INDEX_TYPE
  FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '$1'
  ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX;" 2>&1
}

# Every table's checksum in database $1: a row added, lost or changed shows as a changed line.
contents() {
  local tables
  tables="$(sql -e "SELECT GROUP_CONCAT(CONCAT('\`$1\`.\`', TABLE_NAME, '\`') ORDER BY TABLE_NAME)
    FROM information_schema.TABLES WHERE TABLE_SCHEMA = '$1'" 2>&1)"
  sql -e "CHECKSUM TABLE $tables" 2>&1
}

[[ -f "${migrations[0]}" ]] || { echo "FAIL: no migrations in $root/db/migrations" >&2; exit 1; }
if ! "$dev_db" start "$dir" >"$work/out" 2>&1; then
  echo "FAIL: dev-db start: $(head -c 600 "$work/out")" >&2
  exit 1
fi

# Both as scripts/run makes the office's database.
old=upgraded
fresh=fresh
sql -e "CREATE DATABASE $old CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
  CREATE DATABASE $fresh CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;" || exit 1

# --- A database made with the earlier schema, with some teaching load in it.
load "the earlier schema" "$old" "$old_schema" || exit 1
load "the earlier schema's rows" "$old" /dev/stdin <<'SQL' || exit 1
INSERT INTO subjectofgroup (id, id_subject, id_group, id_teacher, id_semester, id_attestation, hoursquantity)
VALUES (1, 3, 1, 2, 1, 1, 72), (2, 4, 1, 0, 2, 2, 36), (7, 5, 2, 3, 1, 0, 18446744073709551615);
INSERT INTO subjectofgroup () VALUES ();
SQL
old_columns="id, id_subject, id_group, id_teacher, id_semester, id_attestation, hoursquantity"
rows_before="$(sql "$old" -e "SELECT $old_columns FROM subjectofgroup ORDER BY id" 2>&1)"

load "the current schema" "$fresh" "$root/db/schema.sql" || exit 1
wanted_shape="$(shape "$fresh")"
# Otherwise the comparisons below would prove nothing.
if [[ "$(shape "$old")" == "$wanted_shape" ]]; then
  fail "the earlier schema already makes today's tables: $old_schema is not the schema before the migrations"
else
  ok
fi

migrate "first run over the earlier schema" "$old"
first_shape="$(shape "$old")"
first_contents="$(contents "$old")"
same "tables after migrating (got) against db/schema.sql (want)" "$first_shape" "$wanted_shape"
same "the rows kept, in their columns" \
  "$(sql "$old" -e "SELECT $old_columns FROM subjectofgroup ORDER BY id" 2>&1)" "$rows_before"
same "kept rows whose added columns are not NULL" "$(sql "$old" -e "SELECT id FROM subjectofgroup
  WHERE lessonsperweek IS NOT NULL OR theorylessons IS NOT NULL OR practicelessons IS NOT NULL
     OR id_secondteacher IS NOT NULL OR iscomputerpractice IS NOT NULL" 2>&1)" ""

migrate "second run over the earlier schema" "$old"
same "tables changed by a second run" "$(shape "$old")" "$first_shape"
same "rows changed by a second run" "$(contents "$old")" "$first_contents"

# New rows still number on from the kept ones.
same "the id of a row added after migrating" "$(sql "$old" -e "INSERT INTO subjectofgroup (id_subject)
  VALUES (9); SELECT LAST_INSERT_ID()" 2>&1)" 9

# --- What scripts/run does on a first start: the current schema, the demo, then the migrations.
load "the demo over the current schema" "$fresh" "$root/db/demo.sql"
demo_contents="$(contents "$fresh")"
migrate "migrations over the demo" "$fresh"
same "tables after migrating the demo (got) against db/schema.sql (want)" "$(shape "$fresh")" "$wanted_shape"
same "demo rows changed by the migrations" "$(contents "$fresh")" "$demo_contents"

# --- A load that already repeats a subject for a group in a semester: the key cannot be added, so
# the migration leaves the table, names every repeat and ends without an error; once the rows are
# mended, a run adds the key.
repeated=repeated
sql -e "CREATE DATABASE $repeated CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci" || exit 1
load "the current schema" "$repeated" "$root/db/schema.sql" || exit 1
load "repeated load rows" "$repeated" /dev/stdin <<'SQL' || exit 1
ALTER TABLE subjectofgroup DROP KEY subjectofgroup_group_subject_semester;
INSERT INTO subjectofgroup (id, id_group, id_subject, id_semester) VALUES
  (1, 2, 14, 1), (2, 2, 15, 1), (3, 2, 14, 2), (7, 2, 14, 1), (8, 1, 3, 1), (9, 1, 3, 1), (11, 2, 14, 1);
SQL
key_migration="$root/db/migrations/005_load_row_key.sql"
if said="$(sql "$repeated" <"$key_migration" 2>&1)"; then ok; else fail "005 over repeated rows failed: $said"; fi
same "what 005 says of repeated rows" "$said" \
  "subjectofgroup_group_subject_semester NOT added: rows of the teaching load repeat a subject for a group in a semester; mend them, then run this file again: group 1, subject 3, semester 1: rows 8,9; group 2, subject 14, semester 1: rows 1,7,11"
repeated_key() {
  sql -e "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '$repeated'
    AND INDEX_NAME = 'subjectofgroup_group_subject_semester'" 2>&1
}
same "the key over repeated rows" "$(repeated_key)" 0
sql "$repeated" -e "UPDATE subjectofgroup SET id_subject = 4 WHERE id = 9;
  UPDATE subjectofgroup SET id_semester = 3 WHERE id = 7; UPDATE subjectofgroup SET id_semester = 4 WHERE id = 11" ||
  fail "mending the repeated rows"
migrate "migrations once the rows are mended" "$repeated"
same "tables after mending (got) against db/schema.sql (want)" "$(shape "$repeated")" "$wanted_shape"

echo "$passed passed, $failed failed"
((failed == 0))
