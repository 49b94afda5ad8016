#!/usr/bin/env bash
# docs/operations.md's "Running in production" as an administrator pastes it: every ```sh block of that
# section, as written and in its order, in one shell, against a MariaDB of its own whose root comes
# in through the socket as on a real host. Only the places on disk move into a scratch folder (and
# the service's owner becomes this user, the port the test MariaDB's). Between the blocks the test
# checks what each step promises: the accounts' rights, a silent backup in a 0700 folder, a restore
# that brings the rows back, and the installed server reaching the database with the guide's
# password and taking a write with the guide's token.
#   guide_test.sh BUILD_DIR
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

build="$1"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dev_db="$repo/scripts/dev-db"
work="$(mktemp -d /tmp/guide-test.XXXXXX)"
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill -KILL "$server_pid" 2>/dev/null
  "$dev_db" stop "$work/db" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# The section's tagged blocks, one file each, numbered in the order they appear.
mkdir -p "$work/blocks"
awk -v out="$work/blocks" '
  /^## / { inside = ($0 == "## Running in production") }
  inside && !block && match($0, /^ *```sh [a-z]+$/) {
    indent = index($0, "`") - 1; n++; split($0, words, " "); block = sprintf("%s/%02d-%s.sh", out, n, words[2]); next
  }
  block && $0 ~ /^ *```$/ { close(block); block = ""; next }
  block { print substr($0, indent + 1) > block }
' "$repo/docs/operations.md"
tags="$(cd "$work/blocks" && ls | sed 's/^[0-9]*-//; s/\.sh$//' | tr '\n' ' ')"
[[ "$tags" == "database settings tokens backup restore upgrade " ]] ||
  { echo "FAIL: the guide's sh blocks are: $tags" >&2; exit 1; }

# The host as the package leaves it, in the scratch folder: the shipped files, the working
# directory that postinst lays out, the environment file.
share="$work/share"
state="$work/state"
mkdir -p "$share" "$work/etc" "$work/root" "$work/cron.d"
for shipped in html static input models.txt db deploy; do ln -s "$repo/$shipped" "$share/$shipped"; done
"$repo/deploy/prepare-state" "$share" "$state" || { echo "FAIL: prepare-state" >&2; exit 1; }
cp "$repo/deploy/env" "$work/etc/env"

"$dev_db" start "$work/db" >"$work/dev-db.log" 2>&1 || { cat "$work/dev-db.log" >&2; echo "FAIL: dev-db" >&2; exit 1; }
db_port="$(<"$work/db/port")"

# Where each block's paths lead here; nothing else in a block changes.
relocate() {
  sed -e "s#/usr/share/timetable-server#$share#g" -e "s#/var/lib/timetable-server#$state#g" \
    -e "s#/etc/timetable-server/env#$work/etc/env#g" -e "s#/etc/cron.d/#$work/cron.d/#g" \
    -e "s#/var/backups/timetable#$work/backups#g" -e "s#/root/#$work/root/#g" \
    -e "s#-o root -g timetable-server#-o $(id -un) -g $(id -gn)#g" -e "s#port=3306#port=$db_port#g" "$1"
}
block() { relocate "$work/blocks/"*"-$1.sh"; }

# One shell for the whole guide, as an administrator pastes it; the checks between the blocks
# run in it too. `mariadb` is MariaDB's root through the socket, as on the database's host.
{
  echo 'set -euo pipefail'
  echo "mariadb() { \"$dev_db\" sql \"$work/db\" \"\$@\"; }"
  block database
  echo "mariadb Schedule < \"$share/db/demo.sql\""
  block settings
  block tokens
  echo "printf %s \"\$TOKEN\" > \"$work/token\""
  echo "mariadb -N -B Schedule -e 'SELECT * FROM teacher ORDER BY id' > \"$work/teachers.before\""
  block backup
  echo "mariadb Schedule -e 'DELETE FROM teacher'"
  block restore
  echo "mariadb -N -B Schedule -e 'SELECT * FROM teacher ORDER BY id' > \"$work/teachers.after\""
  block upgrade
} >"$work/guide.sh"
if ! bash "$work/guide.sh" >"$work/guide.out" 2>&1; then
  fail "the guide's commands failed in the order written:"$'\n'"$(tail -n 20 "$work/guide.out")"
  exit 1
fi

# The database step: the server's account has its rights, no more.
password="$(sed -n 's/^TIMETABLE_DB_PASSWORD=//p' "$work/etc/env")"
[[ -n "$password" ]] || fail "the settings step left no password in the environment file"
app() { mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$db_port" -utimetable -p"$password" -N -B Schedule -e "$1" 2>&1; }
for statement in 'SELECT COUNT(*) FROM teacher' 'UPDATE teacher SET name = name WHERE FALSE' \
  'DELETE FROM schedule WHERE FALSE' 'DELETE FROM scheduleofgroup WHERE FALSE' \
  'DELETE FROM collegerule WHERE FALSE' 'DELETE FROM division WHERE FALSE'; do
  said="$(app "$statement")" || fail "the server's account cannot: $statement: $said"
done
for statement in 'DELETE FROM teacher WHERE FALSE' 'DROP TABLE teacher' 'CREATE TABLE extra (v INT)'; do
  if said="$(app "$statement")"; then fail "the server's account may: $statement"; fi
done

# The backup step: a dump, a silent run, a folder for root alone, a cron line that runs as is.
[[ -n "$(find "$work/backups" -name 'Schedule-*.sql.gz' 2>/dev/null)" ]] || fail "the backup step made no dump"
[[ "$(stat -c %a "$work/backups" 2>/dev/null)" == 700 ]] || fail "the backup folder is $(stat -c %a "$work/backups")"
[[ "$(stat -c %a "$work/root/backup.cnf" 2>/dev/null)" == 600 ]] || fail "the backup option file is not 0600"
cron_line="$(cat "$work/cron.d/timetable-server-backup" 2>/dev/null)"
read -r -a cron_fields <<<"$cron_line"
if [[ "${cron_fields[5]:-}" != root ]]; then
  fail "the cron line does not run as root: $cron_line"
else
  sleep 1.1 # dumps are named by the second
  said="$("${cron_fields[@]:6}" 2>&1)" || fail "the cron line failed: $said"
  [[ -z "$said" ]] || fail "the cron line printed on success (cron would mail it): $said"
  [[ "$(find "$work/backups" -name 'Schedule-*.sql.gz' | wc -l)" == 2 ]] || fail "the cron line made no second dump"
fi

# The restore step brought the deleted rows back.
[[ -s "$work/teachers.before" ]] || fail "the demo has no teachers"
cmp -s "$work/teachers.before" "$work/teachers.after" || fail "the restore did not bring the teachers back"

# The server with the guide's environment file and tokens.json: the database is up, and the
# clerk's token writes.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
sed -i -e "s/^TIMETABLE_PORT=.*/TIMETABLE_PORT=$port/" -e "s/^TIMETABLE_DB_PORT=.*/TIMETABLE_DB_PORT=$db_port/" "$work/etc/env"
(
  cd "$state" || exit 1
  set -a
  # shellcheck disable=SC1091
  . "$work/etc/env"
  set +a
  exec "$build/timetable-server" "$TIMETABLE_PORT"
) >"$work/stdout" 2>"$work/stderr" &
server_pid=$!
for _ in $(seq 1 200); do
  curl -s -o /dev/null "http://127.0.0.1:$port/healthz" && break
  sleep 0.05
done
health="$(curl -s "http://127.0.0.1:$port/healthz")"
[[ "$health" == '{"database":"up"}' ]] || fail "/healthz with the guide's settings: $health $(cat "$work/stdout" "$work/stderr")"
written="$(curl -s -o /dev/null -w '%{http_code}' -X POST -H "Authorization: Bearer $(cat "$work/token")" \
  -d '{"Name":"Гид","Surname":"Проверка","Patronymic":"Тест"}' "http://127.0.0.1:$port/api/teacher/")"
[[ "$written" == 200 ]] || fail "a write with the clerk's token answered $written"
[[ "$(app "SELECT COUNT(*) FROM teacher WHERE surname = 'Проверка'")" == 1 ]] || fail "the clerk's write is not in the table"
kill -TERM "$server_pid" && wait "$server_pid"
server_pid=""

if ((failed > 0)); then
  echo "$failed failed" >&2
  exit 1
fi
echo "guide: all checks passed"
