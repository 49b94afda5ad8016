# Sourced by the benchmarks that run the server against generated colleges: starts a private
# MariaDB in a temporary folder (stopped and removed on exit), makes the read-only account
# `timetable` with a random password, and offers fill_college GROUPS, which makes the database
# timetable_GROUPS from db/schema.sql and `$bench sql GROUPS` (the caller sets root and bench).
# Afterwards: db_dir, password, sql (the administrator's client on that database).

# Short: the database's socket path must stay below 108 bytes.
tmp="$(mktemp -d /tmp/tt-gen.XXXXXX)"
db_dir="$tmp/db"
# shellcheck disable=SC2317  # only reached through the traps
cleanup() {
  trap - EXIT INT TERM
  "$root/scripts/dev-db" stop "$db_dir" || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$root/scripts/dev-db" start "$db_dir"
password="bench-$RANDOM$RANDOM"
sql() { "$root/scripts/dev-db" sql "$db_dir" "$@"; }
sql <<<"CREATE USER 'timetable'@'127.0.0.1' IDENTIFIED BY '$password';"

fill_college() {
  local groups="$1" db="timetable_$1"
  echo "Filling a college of $groups groups..." >&2
  sql <<SQL
CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
GRANT SELECT ON $db.* TO 'timetable'@'127.0.0.1';
SQL
  sql "$db" <"$root/db/schema.sql"
  "$bench" sql "$groups" | sql "$db"
}
