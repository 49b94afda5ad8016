#!/usr/bin/env bash
# scripts/dev-db keeps its MariaDB to the OS user who owns the folder: folders closed to others,
# the superuser only through the socket as that user, no root account over TCP, and the server
# reading and writing files in a folder of its own only. A folder set up the old way (roots with
# empty passwords, also over TCP) is mended by the next start. Each case runs as the current user
# and, when the test runs as root, as `nobody` too (a developer who is not root).
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
umask 022 # a careless caller's: nothing below may depend on it

work="$(mktemp -d /tmp/dev-db-test.XXXXXX)"
chmod 711 "$work" # so that another OS user can reach a folder of its own inside
# The script under test runs from a copy beside the folders: a checkout may sit where `nobody`
# cannot enter (a clone in root's 0700 home).
dev_db="$work/dev-db"
install -m 0755 "$root/scripts/dev-db" "$dev_db"
folders=()
cleanup() {
  local d
  for d in "${folders[@]}"; do "$dev_db" stop "$d" >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
fail() {
  echo "FAIL [$case_name]: $*" >&2
  failed=$((failed + 1))
}
ok() { passed=$((passed + 1)); }
# expect WHAT COMMAND...: COMMAND succeeds. refuse WHAT COMMAND...: it fails.
expect() {
  local what="$1"
  shift
  if "$@" >"$work/out" 2>&1; then ok; else fail "$what: $(head -c 300 "$work/out")"; fi
}
refuse() {
  local what="$1"
  shift
  if "$@" >"$work/out" 2>&1; then fail "$what succeeded: $(head -c 300 "$work/out")"; else ok; fi
}
same() {
  if [[ "$2" == "$3" ]]; then ok; else fail "$1: got '$2', want '$3'"; fi
}

# The owner of the folder under test runs everything through this prefix.
as=()
as_owner() { "${as[@]}" "$@"; }
sql() { as_owner "$dev_db" sql "$dir" -N -B -e "$1" 2>&1; }
mode() { stat -c %a "$1" 2>/dev/null; }

# Every check that a started folder must pass. $1: the accounts expected to be reachable over TCP.
check_secure() {
  local tcp_accounts="$1" owner port private temporary f host user
  owner="$(stat -c %U "$dir/data")"
  port="$(cat "$dir/port" 2>/dev/null)"
  [[ "$port" =~ ^[0-9]+$ ]] || { fail "no port in $dir/port"; return; }

  same "dev-db sql logs in as the owner" "$(sql 'SELECT CURRENT_USER()')" "$owner@localhost"
  same "mode of the folder" "$(mode "$dir")" 700
  same "mode of the data" "$(mode "$dir/data")" 700
  private="$(sql 'SELECT @@secure_file_priv')"
  private="${private%/}"
  if [[ "$private" == "$dir"/* && "$private" != "$dir/data"* ]]; then ok; else
    fail "secure_file_priv is '$private', not a folder of its own in $dir"
  fi
  same "mode of the secure_file_priv folder" "$(mode "$private")" 700
  temporary="$(sql 'SELECT @@tmpdir')"
  if [[ "$temporary" == "$dir"/* ]]; then ok; else fail "temporary files go to '$temporary', outside $dir"; fi
  if [[ -S "$dir/mysqld.sock" ]] && (((8#$(mode "$dir/mysqld.sock") & 8#077) == 0)); then ok; else
    fail "the socket is open to others: $(mode "$dir/mysqld.sock")"
  fi
  same "files in the folder open to others" "$(find "$dir" -mindepth 1 -maxdepth 1 -perm /077)" ""

  for f in /etc/hostname /etc/passwd; do
    [[ -r "$f" ]] || continue
    same "LOAD_FILE('$f') as the superuser" "$(sql "SELECT LOAD_FILE('$f') IS NULL")" 1
  done
  refuse "INTO OUTFILE outside the private folder" sql "SELECT 1 INTO OUTFILE '$work/outfile'"
  [[ ! -e "$work/outfile" ]] || fail "INTO OUTFILE wrote $work/outfile"
  rm -f "$work/outfile"

  same "accounts reachable over TCP" \
    "$(sql "SELECT CONCAT(User, '@', Host) FROM mysql.global_priv WHERE Host <> 'localhost' ORDER BY 1")" \
    "$tcp_accounts"
  same "anonymous accounts" "$(sql "SELECT COUNT(*) FROM mysql.global_priv WHERE User = ''")" 0
  for user in $(printf '%s\n' root "$owner" | sort -u); do
    for host in 127.0.0.1 ::1 localhost "$(hostname)"; do
      refuse "$user over TCP to $host with an empty password" \
        mariadb --no-defaults --protocol=TCP --connect-timeout=5 -h"$host" -P"$port" -u"$user" --password= \
        -e 'SELECT 1'
    done
    # The server itself turned it away (not merely nobody listening).
    mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -u"$user" --password= -e 'SELECT 1' >"$work/out" 2>&1
    if grep -Eq "Access denied|not allowed to connect" "$work/out"; then ok; else
      fail "$user over TCP: $(head -c 300 "$work/out")"
    fi
  done

  # Another local user reaches neither the socket nor the files (root passes every permission,
  # so this needs a root-owned folder and the test running as root).
  if [[ "$owner" == root ]] && ((EUID == 0)) && id nobody >/dev/null 2>&1; then
    refuse "nobody: root on the socket" runuser -u nobody -- \
      mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e 'SELECT 1'
    refuse "nobody: nobody on the socket" runuser -u nobody -- \
      mariadb --no-defaults --socket="$dir/mysqld.sock" -unobody -e 'SELECT 1'
    refuse "nobody: dev-db sql" runuser -u nobody -- "$dev_db" sql "$dir" -e 'SELECT 1'
    refuse "nobody: listing the data" runuser -u nobody -- ls "$dir/data"
    refuse "nobody: reading a data file" runuser -u nobody -- cat "$dir/data/mysql/global_priv.MAD"
    refuse "nobody: listing the folder" runuser -u nobody -- ls "$dir"
  fi
}

# A folder made as before: every root without a password, over TCP too, the folder open to all;
# with an application account and some data to keep.
make_old_folder() {
  mkdir -p "$dir"
  chmod 755 "$dir"
  [[ ${#as[@]} -eq 0 ]] || chown nobody "$dir"
  as_owner mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(as_owner id -un)" \
    --auth-root-authentication-method=normal --skip-test-db >"$work/install.log" 2>&1 ||
    { fail "old-style mariadb-install-db: $(head -n 5 "$work/install.log")"; return 1; }
  chmod 755 "$dir/data"
  as_owner setsid mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --skip-networking \
    --user="$(as_owner id -un)" --skip-log-bin --pid-file="$dir/mysqld.pid" --log-error="$dir/mysqld.err" \
    </dev/null >/dev/null 2>&1 &
  local pid=$! i
  for ((i = 0; i < 240; i++)); do
    as_owner mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e 'SELECT 1' >/dev/null 2>&1 && break
    sleep 0.25
  done
  as_owner mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<'SQL'
CREATE DATABASE Schedule;
CREATE TABLE Schedule.kept (v INT);
INSERT INTO Schedule.kept VALUES (42);
CREATE USER 'timetable'@'127.0.0.1' IDENTIFIED BY 'app-password';
GRANT SELECT, INSERT, UPDATE ON Schedule.* TO 'timetable'@'127.0.0.1';
SQL
  # The fault as it was found, so that the mending below is shown to matter.
  same "old folder: roots over TCP before the start" "$(as_owner mariadb --no-defaults \
    --socket="$dir/mysqld.sock" -uroot -N -B -e "SELECT COUNT(*) FROM mysql.global_priv
      WHERE User = 'root' AND Host IN ('127.0.0.1', '::1')
        AND COALESCE(JSON_VALUE(Priv, '$.authentication_string'), '') = ''")" 2
  as_owner mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid"
  wait "$pid"
}

owners=(self)
if ((EUID == 0)) && id nobody >/dev/null 2>&1; then
  owners+=(nobody)
else
  echo "not root or no user nobody: the cases of another owner are skipped"
fi

for owner in "${owners[@]}"; do
  if [[ "$owner" == self ]]; then as=(); else as=(runuser -u nobody --); fi

  case_name="fresh folder, owner $owner"
  dir="$work/fresh-$owner"
  mkdir "$dir" # 0755 under the umask above
  [[ "$owner" == self ]] || chown nobody "$dir"
  folders+=("$dir")
  if as_owner "$dev_db" start "$dir"; then
    ok
    check_secure ""
    port="$(<"$dir/port")"
    pid="$(<"$dir/mysqld.pid")"
    expect "a second start" as_owner "$dev_db" start "$dir"
    same "a second start reuses the server" "$(<"$dir/mysqld.pid"):$(<"$dir/port")" "$pid:$port"
    check_secure ""
  else
    fail "dev-db start"
  fi

  case_name="old-style folder, owner $owner"
  dir="$work/old-$owner"
  folders+=("$dir")
  make_old_folder || continue
  for round in "first start" "second start" "start after a stop"; do
    case_name="old-style folder, owner $owner, $round"
    [[ "$round" != *stop ]] || expect "dev-db stop" as_owner "$dev_db" stop "$dir"
    expect "dev-db start" as_owner "$dev_db" start "$dir" || continue
    check_secure "timetable@127.0.0.1"
    same "the application account over TCP, and the data kept" "$(mariadb --no-defaults --protocol=TCP \
      -h127.0.0.1 -P"$(cat "$dir/port")" -utimetable -papp-password -N -B -e 'SELECT v FROM Schedule.kept')" 42
  done
done

echo "$passed passed, $failed failed"
((failed == 0))
