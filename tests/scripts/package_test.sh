#!/usr/bin/env bash
# The Debian package of the test's build tree: it builds, holds what the service needs where the
# unit looks for it, names its libraries' packages, its unit passes systemd-analyze verify, and
# the installed server, in a working directory laid out as the package's postinst lays it out,
# serves the packaged pages and the demo data from the test MariaDB, writes its logs on after the
# shipped logrotate file rotated them, and stops cleanly on SIGTERM. The package carries the
# project's version and upgrades an older one: both are installed by dpkg into a scratch root of
# their own (dpkg --root, so dpkg's own conffile handling runs; the maintainer scripts, which would
# make a system user on this machine, are replaced by no-ops and their one job in the scratch root,
# prepare-state, is run by the test), so nothing is installed on this machine.
#   package_test.sh BUILD_DIR        (TIMETABLE_TEST_DB_* name the test MariaDB, as for every test)
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

build="$1"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/package-test.XXXXXX)"
root="$work/root"
server_pid=""
database="tt_package_$$"
cleanup() {
  [[ -n "$server_pid" ]] && kill -KILL "$server_pid" 2>/dev/null
  [[ -f "$work/client.cnf" ]] && mariadb --defaults-extra-file="$work/client.cnf" -e "DROP DATABASE IF EXISTS $database" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# The package.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
deb="$(find "$work/out" -maxdepth 1 -name 'timetable-server_*.deb' | head -n 1)"
[[ -n "$deb" ]] || { echo "FAIL: no .deb made" >&2; exit 1; }

# The version is the project's (CMakeLists.txt), in the package and its name.
version="$(dpkg-deb -f "$deb" Version)"
project_version="$(sed -n 's/^project(timetable VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")"
[[ -n "$project_version" && "$version" == "$project_version" ]] ||
  fail "the package is version '$version', the project '$project_version'"
[[ "$(basename "$deb")" == "timetable-server_${version}_"*.deb ]] || fail "the package is named $(basename "$deb")"

# The same files as the version every package had before its version came from the project: what
# a site upgrades from.
older_version=1.0.0
dpkg --compare-versions "$version" gt "$older_version" || fail "$version is not newer than $older_version"
dpkg-deb -R "$deb" "$work/older" && sed -i "s/^Version: .*/Version: $older_version/" "$work/older/DEBIAN/control" &&
  dpkg-deb -Zgzip -z1 -b "$work/older" "$work/older.deb" >/dev/null || { echo "FAIL: no older package" >&2; exit 1; }
rm -rf "$work/older"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
scratch_dpkg() { dpkg --root="$root" --force-script-chrootless "$@" >>"$work/dpkg.log" 2>&1; }
scratch_install() {
  scratch_dpkg --unpack "$1" || return 1
  local script
  for script in postinst prerm postrm; do
    printf '#!/bin/sh\nexit 0\n' >"$root/var/lib/dpkg/info/timetable-server.$script"
  done
  # The libraries are this machine's, not the scratch root's.
  scratch_dpkg --configure --force-depends --force-confdef --force-confold timetable-server
}
installed_version() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' timetable-server; }
scratch_install "$work/older.deb" || { cat "$work/dpkg.log" >&2; echo "FAIL: the older package does not install" >&2; exit 1; }
[[ "$(installed_version)" == "install ok installed $older_version" ]] || fail "the scratch root holds $(installed_version)"

depends="$(dpkg-deb -f "$deb" Depends)"
for library in adduser libmariadb3 libboost-json1.81.0 libssl3 libxlsxwriter4 libstdc++6; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "Depends lacks $library: $depends"
done
conffiles="$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)"
[[ "$conffiles" == *"/etc/timetable-server/env"* ]] || fail "the environment file is not a conffile"

for path in usr/bin/timetable-server usr/share/timetable-server/html/login.html usr/share/timetable-server/static \
  usr/share/timetable-server/models.txt usr/share/timetable-server/input/groups.json \
  usr/share/timetable-server/db/schema.sql usr/share/timetable-server/db/demo.sql \
  usr/share/timetable-server/db/migrations usr/share/timetable-server/deploy/backup.sh \
  usr/share/timetable-server/deploy/nginx/timetable-server.conf usr/lib/timetable-server/prepare-state \
  lib/systemd/system/timetable-server.service lib/systemd/system/timetable-server.socket \
  etc/logrotate.d/timetable-server etc/timetable-server/env \
  usr/share/doc/timetable-server/README.md usr/share/doc/timetable-server/docs/operations.md; do
  [[ -e "$root/$path" ]] || fail "the package has no /$path"
done
# The units' Documentation= leads to a document the package carries.
for unit_file in timetable-server.service timetable-server.socket; do
  doc="$(sed -n 's|^Documentation=file://||p' "$root/lib/systemd/system/$unit_file")"
  [[ -n "$doc" && -f "$root$doc" ]] || fail "$unit_file names documentation the package lacks: ${doc:-none}"
done
env_mode="$(dpkg-deb -c "$deb" | awk '$6 == "./etc/timetable-server/env" { print $1 }')"
[[ "$env_mode" == "-rw-------" ]] || fail "the environment file is shipped as $env_mode, readable beyond root"

# The unit, against the scratch root: systemd-analyze looks there for the binary and the targets
# the unit's default dependencies name (those come from this machine's systemd).
unit="$root/lib/systemd/system/timetable-server.service"
cp -n /lib/systemd/system/*.target "$root/lib/systemd/system/"
for shipped in timetable-server.service timetable-server.socket; do
  if ! verified="$(systemd-analyze verify --root="$root" "$shipped" 2>&1)" || [[ -n "$verified" ]]; then
    fail "systemd-analyze verify $shipped: $verified"
  fi
done
# One address and port for the server: the socket unit's, the env file's and nginx's upstream.
socket_unit="$root/lib/systemd/system/timetable-server.socket"
listen_stream="$(sed -n 's/^ListenStream=//p' "$socket_unit")"
env_listen="$(sed -n 's/^TIMETABLE_LISTEN=//p' "$root/etc/timetable-server/env"):$(sed -n 's/^TIMETABLE_PORT=//p' "$root/etc/timetable-server/env")"
# Every server line of the upstream (the server, and itself again as the one to resend to).
upstream="$(sed -n 's/^ *server \([0-9.:]*\)[ ;].*/\1/p' "$root/usr/share/timetable-server/deploy/nginx/timetable-server.conf" | sort -u)"
[[ "$listen_stream" == 127.0.0.1:8080 && "$env_listen" == "$listen_stream" && "$upstream" == "$listen_stream" ]] ||
  fail "the socket listens on '$listen_stream', the env file says '$env_listen', nginx reaches '$upstream'"
grep -qxF 'Requires=timetable-server.socket' "$unit" || fail "the service does not take the socket unit's socket"
[[ "$(sed -n 's/^TIMETABLE_TRUSTED_PROXIES=//p' "$root/etc/timetable-server/env")" == 127.0.0.1 ]] ||
  fail "the env file does not trust nginx on 127.0.0.1"

for setting in User=timetable-server EnvironmentFile=/etc/timetable-server/env \
  WorkingDirectory=/var/lib/timetable-server 'ExecStart=/usr/bin/timetable-server ${TIMETABLE_PORT}' \
  Restart=on-failure RestartPreventExitStatus=2 NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
  'ReadWritePaths=/var/lib/timetable-server/log /var/lib/timetable-server/output'; do
  grep -qxF "$setting" "$unit" || fail "the unit lacks $setting"
done

# The working directory as postinst makes it on the first install; the site's own edits.
state="$root/var/lib/timetable-server"
"$root/usr/lib/timetable-server/prepare-state" "$root/usr/share/timetable-server" "$state" || fail "prepare-state"
[[ "$(readlink "$state/html")" == "$root/usr/share/timetable-server/html" ]] || fail "html/ is not a link to the shipped pages"
[[ "$(cat "$state/tokens.json")" == "[]" ]] || fail "a new tokens.json must list no token"
site_tokens='[{"Name":"site","Token":""}]'
printf '%s\n' "$site_tokens" >"$state/tokens.json"
echo '# edited by the site' >>"$root/etc/timetable-server/env"

# The upgrade: the newer package over it, then postinst's prepare-state again. The site's
# environment file (a conffile) and tokens.json stay as the site left them.
scratch_install "$deb" || { cat "$work/dpkg.log" >&2; echo "FAIL: the package does not upgrade the older one" >&2; exit 1; }
[[ "$(installed_version)" == "install ok installed $version" ]] || fail "after the upgrade the scratch root holds $(installed_version)"
"$root/usr/lib/timetable-server/prepare-state" "$root/usr/share/timetable-server" "$state" || fail "prepare-state again"
[[ "$(cat "$state/tokens.json")" == "$site_tokens" ]] || fail "the upgrade changed tokens.json"
[[ "$(tail -n 1 "$root/etc/timetable-server/env")" == "# edited by the site" ]] || fail "the upgrade replaced the site's environment file"
cmp -s "$root/usr/bin/timetable-server" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/timetable-server) ||
  fail "the upgrade left another server binary"

printf '[client]\nhost=%s\nport=%s\nuser=%s\npassword=%s\n' "${TIMETABLE_TEST_DB_HOST:-127.0.0.1}" \
  "$TIMETABLE_TEST_DB_PORT" "$TIMETABLE_TEST_DB_USER" "$TIMETABLE_TEST_DB_PASSWORD" >"$work/client.cnf"
chmod 600 "$work/client.cnf"
client() { mariadb --defaults-extra-file="$work/client.cnf" "$@"; }
client -e "CREATE DATABASE $database CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci" || { echo "FAIL: no database" >&2; exit 1; }
client "$database" <"$root/usr/share/timetable-server/db/schema.sql" || fail "the packaged schema does not load"
client "$database" <"$root/usr/share/timetable-server/db/demo.sql" || fail "the packaged demo does not load"
for migration in "$root"/usr/share/timetable-server/db/migrations/*.sql; do
  client "$database" <"$migration" || fail "$(basename "$migration") does not run over the packaged schema"
done

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
sed -e "s/^TIMETABLE_PORT=.*/TIMETABLE_PORT=$port/" -e "s/^TIMETABLE_DB_HOST=.*/TIMETABLE_DB_HOST=${TIMETABLE_TEST_DB_HOST:-127.0.0.1}/" \
  -e "s/^TIMETABLE_DB_PORT=.*/TIMETABLE_DB_PORT=$TIMETABLE_TEST_DB_PORT/" \
  -e "s/^TIMETABLE_DB_USER=.*/TIMETABLE_DB_USER=$TIMETABLE_TEST_DB_USER/" \
  -e "s/^TIMETABLE_DB_PASSWORD=.*/TIMETABLE_DB_PASSWORD=$TIMETABLE_TEST_DB_PASSWORD/" \
  -e "s/^TIMETABLE_DB_NAME=.*/TIMETABLE_DB_NAME=$database/" "$root/etc/timetable-server/env" >"$work/env"
(
  cd "$state" || exit 1
  set -a
  # shellcheck disable=SC1091
  . "$work/env"
  set +a
  exec "$root/usr/bin/timetable-server" "$TIMETABLE_PORT"
) >"$work/stdout" 2>"$work/stderr" &
server_pid=$!

answered=false
for _ in $(seq 1 200); do
  if curl -s -o /dev/null "http://127.0.0.1:$port/healthz"; then answered=true; break; fi
  sleep 0.05
done
if [[ "$answered" != true ]]; then
  fail "the installed server did not answer: $(cat "$work/stdout" "$work/stderr")"
else
  [[ "$(curl -s "http://127.0.0.1:$port/healthz")" == '{"database":"up"}' ]] || fail "/healthz does not see the database"
  curl -s "http://127.0.0.1:$port/" | grep -q '<html' || fail "/ does not serve the packaged login page"
  [[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/static/css/office.css")" == 200 ]] ||
    fail "static/ is not served"
  teachers="$(curl -s "http://127.0.0.1:$port/api/teacher/")"
  [[ "$teachers" == '[{"ID":1,'* ]] || fail "/api/teacher/ does not answer the demo teachers: ${teachers:0:200}"
  [[ -s "$state/log/Requests_API.log" ]] || fail "log/ is not written"
  # The packaged settings keep colour escapes out of the journal.
  if grep -q $'\x1b' "$work/stdout"; then fail "the console carries colour escapes with the packaged settings"; fi
  # An empty tokens.json refuses writes.
  [[ "$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Authorization: Bearer x' -d '{"Name":"n"}' \
    "http://127.0.0.1:$port/api/teacher/")" == 401 ]] || fail "a write passed with no token listed"

  # The shipped rotation, run for real on the running server's log folder (the service's user is
  # this one here): it leaves fresh files of that owner and mode, and the next entries land in them.
  me="$(id -un) $(id -gn)"
  sed -e "s#/var/lib/timetable-server/log#$state/log#" -e "s/timetable-server timetable-server/$me/" \
    "$root/etc/logrotate.d/timetable-server" >"$work/logrotate.conf"
  chmod 644 "$work/logrotate.conf"
  rotated="$(logrotate -f -s "$work/logrotate.state" "$work/logrotate.conf" 2>&1)" || fail "logrotate: $rotated"
  [[ -s "$state/log/Requests_API.log.1" ]] || fail "logrotate kept no rotated file: $(ls "$state/log")"
  # (error.log is empty, and notifempty leaves it be.)
  for log in Requests_API.log Requests_URL.log; do
    [[ "$(stat -c '%a %U %G' "$state/log/$log" 2>/dev/null)" == "640 $me" ]] ||
      fail "after the rotation $log is $(stat -c '%a %U %G' "$state/log/$log" 2>&1)"
  done
  mark="$(wc -c <"$work/stdout")"
  curl -s -o /dev/null "http://127.0.0.1:$port/api/teacher/"
  curl -s -o /dev/null "http://127.0.0.1:$port/"
  grep -q ' to /api/teacher/$' "$state/log/Requests_API.log" || fail "no API entry after the rotation"
  grep -q ' to /$' "$state/log/Requests_URL.log" || fail "no page entry after the rotation"
  said="$(tail -c +"$((mark + 1))" "$work/stdout")"
  [[ "$said" != *"Error writing"* ]] || fail "entries are lost after the rotation: $said"
fi

kill -TERM "$server_pid"
for _ in $(seq 1 100); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$server_pid" 2>/dev/null; then
  fail "the server did not stop on SIGTERM"
else
  wait "$server_pid"
  status=$?
  server_pid=""
  ((status == 0)) || fail "the server exited $status on SIGTERM"
fi

if ((failed > 0)); then
  echo "$failed failed" >&2
  exit 1
fi
echo "package: all checks passed"
