#!/usr/bin/env bash
# Dumps the office's database, consistently and without locking the tables the server writes
# (--single-transaction: every table is InnoDB), into a dated, gzip-compressed file in DIR, and
# keeps the newest KEEP dumps of that database there (default 14). Silent when it succeeds, so that
# cron mails only failures; DIR is made 0700 when missing (the dumps hold every record).
#   backup.sh [-k KEEP] OPTION_FILE DIR [DATABASE]        (DATABASE: default Schedule)
# OPTION_FILE is a MariaDB option file, mode 0600, so that no password is on a command line:
#   [client]
#   host=127.0.0.1
#   port=3306
#   user=timetable_backup
#   password=...
# The account needs SELECT, SHOW VIEW and LOCK TABLES on the database. Restore as the database's
# administrator into DATABASE (which must exist; its tables are replaced):
#   gunzip -c DIR/DATABASE-YYYYmmdd-HHMMSS.sql.gz | mariadb DATABASE
set -euo pipefail

keep=14
if [[ "${1:-}" == -k ]]; then
  keep="${2:-}"
  shift 2 || true
fi
if (($# < 2 || $# > 3)) || [[ ! "$keep" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: backup.sh [-k KEEP] OPTION_FILE DIR [DATABASE]" >&2
  exit 2
fi
options="$1"
dir="$2"
database="${3:-Schedule}"
if [[ ! -r "$options" ]]; then
  echo "backup.sh: cannot read the option file $options" >&2
  exit 2
fi

umask 077
mkdir -p "$dir"
target="$dir/$database-$(date +%Y%m%d-%H%M%S).sql.gz"
partial="$target.partial"
trap 'rm -f "$partial"' EXIT
# Written under another name and renamed once whole: a failed dump never looks like a backup.
mariadb-dump --defaults-extra-file="$options" --single-transaction --quick --hex-blob --no-tablespaces \
  --default-character-set=utf8mb4 "$database" | gzip -9 >"$partial"
gzip -t "$partial"
mv "$partial" "$target"
trap - EXIT

# Dated names sort by time; the oldest beyond KEEP go.
mapfile -t dumps < <(find "$dir" -maxdepth 1 -name "$database-????????-??????.sql.gz" -printf '%f\n' | sort)
for ((i = 0; i < ${#dumps[@]} - keep; i++)); do
  rm -f -- "$dir/${dumps[i]}"
done
