#!/usr/bin/env bash
# deploy/backup.sh against the test MariaDB: a dump restores the rows after a table is dropped,
# only the newest KEEP dumps stay, a run that succeeds prints nothing and makes its folder 0700,
# and a dump that fails exits non-zero and leaves no file.
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
backup="$repo/deploy/backup.sh"
work="$(mktemp -d /tmp/backup-test.XXXXXX)"
database="tt_backup_$$"
options="$work/client.cnf"
cleanup() {
  mariadb --defaults-extra-file="$options" -e "DROP DATABASE IF EXISTS $database" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

printf '[client]\nhost=%s\nport=%s\nuser=%s\npassword=%s\n' "${TIMETABLE_TEST_DB_HOST:-127.0.0.1}" \
  "$TIMETABLE_TEST_DB_PORT" "$TIMETABLE_TEST_DB_USER" "$TIMETABLE_TEST_DB_PASSWORD" >"$options"
chmod 600 "$options"
sql() { mariadb --defaults-extra-file="$options" -N -B "$@"; }
sql -e "CREATE DATABASE $database CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci" || exit 1
sql "$database" <"$repo/db/schema.sql" && sql "$database" <"$repo/db/demo.sql" || { echo "FAIL: no demo" >&2; exit 1; }
# A name that the dump must carry byte for byte.
sql "$database" -e "INSERT INTO teacher (name, surname, patronymic, id_classroom) VALUES ('Ёлка «тест»', 'O''Brien', '\\\\', 1)"
teachers() { sql "$database" -e 'SELECT * FROM teacher ORDER BY id'; }
before="$(teachers)"
[[ -n "$before" ]] || fail "the demo has no teachers"

# Each run leaves one more dated dump; its name is the newest in the folder.
dumps="$work/dumps"
newest() { find "$dumps" -maxdepth 1 -name "$database-????????-??????.sql.gz" | sort | tail -n 1; }
# Silent when it succeeds: cron mails whatever a job prints.
said="$("$backup" -k 2 "$options" "$dumps" "$database" 2>&1)" || fail "backup.sh failed: $said"
[[ -z "$said" ]] || fail "a backup that succeeded printed: $said"
made="$(newest)"
[[ -n "$made" && -s "$made" ]] || fail "no dated dump in $dumps: $(ls -A "$dumps")"
[[ "$(stat -c %a "$made")" == 600 ]] || fail "the dump is readable by others: $(stat -c %a "$made")"
[[ "$(stat -c %a "$dumps")" == 700 ]] || fail "the folder it made is open to others: $(stat -c %a "$dumps")"

sql "$database" -e 'DROP TABLE teacher'
gunzip -c "$made" | sql "$database" || fail "the restore failed"
[[ "$(teachers)" == "$before" ]] || fail "the restored teachers differ"$'\n'"$(diff <(echo "$before") <(teachers) | head)"

# Only the newest two stay; names hold the second, so the runs are a second apart.
for _ in 1 2; do
  sleep 1.1
  "$backup" -k 2 "$options" "$dumps" "$database" || fail "a later backup failed"
done
last="$(newest)"
kept="$(find "$dumps" -name '*.sql.gz' | sort)"
[[ "$(wc -l <<<"$kept")" == 2 && "$kept" == *"$last"* && "$kept" != *"$made"* ]] || fail "kept: $kept"

# A password the database refuses: a failure, and no file that looks like a backup.
sed 's/^password=.*/password=wrong/' "$options" >"$work/wrong.cnf"
chmod 600 "$work/wrong.cnf"
if "$backup" "$work/wrong.cnf" "$work/refused" "$database" 2>/dev/null; then fail "a refused dump exited 0"; fi
[[ -z "$(find "$work/refused" -type f 2>/dev/null)" ]] || fail "a refused dump left a file"
if "$backup" "$options" "$work/missing" no_such_database_$$ 2>/dev/null; then fail "a missing database exited 0"; fi

if ((failed > 0)); then
  echo "$failed failed" >&2
  exit 1
fi
echo "backup: all checks passed"
