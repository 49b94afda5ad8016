#!/usr/bin/env bash
# deploy/nginx/timetable-server.conf passes `nginx -t` as it is shipped, with only its certificate
# paths pointed at a throw-away self-signed certificate, and keeps the settings the server relies
# on (keep-alive upstream, the client's address passed on, the server's body and head limits).
set -uo pipefail
export PATH="/usr/sbin:/sbin:$PATH"

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$repo/deploy/nginx/timetable-server.conf"
work="$(mktemp -d /tmp/nginx-site-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=timetable.example.edu \
  -keyout "$work/site.key" -out "$work/site.pem" 2>"$work/openssl.log" || { cat "$work/openssl.log" >&2; exit 1; }
sed -e "s#/etc/ssl/certs/timetable.example.edu.pem#$work/site.pem#" \
  -e "s#/etc/ssl/private/timetable.example.edu.key#$work/site.key#" "$site" >"$work/site.conf"
cmp -s "$site" "$work/site.conf" && fail "the certificate paths were not found in the site"
mkdir -p "$work/logs"
cat >"$work/nginx.conf" <<CONF
pid $work/nginx.pid;
error_log $work/logs/error.log;
events {}
http {
    access_log $work/logs/access.log;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    include $work/site.conf;
}
CONF
if ! nginx -t -q -p "$work" -c "$work/nginx.conf" >"$work/test.log" 2>&1; then
  fail "nginx -t: $(cat "$work/test.log")"
fi

for setting in 'proxy_http_version 1.1;' 'proxy_set_header Connection "";' \
  'proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;' 'proxy_set_header X-Real-IP $remote_addr;' \
  'client_max_body_size 16m;' 'return 301 https://$host$request_uri;' 'keepalive 32;' \
  'proxy_next_upstream error non_idempotent;'; do
  grep -qF "$setting" "$site" || fail "the site lacks: $setting"
done
# Every location that reaches the server sets X-Real-IP itself: the server believes it from nginx.
passes="$(grep -c 'proxy_pass http://timetable_server;' "$site")"
sets="$(grep -cF 'proxy_set_header X-Real-IP $remote_addr;' "$site")"
((passes == sets)) || fail "$passes locations reach the server, $sets set X-Real-IP"
grep -q 'add_header Strict-Transport-Security "max-age=[0-9]*.*" always;' "$site" || fail "no HSTS header"
# The head nginx takes stays within the server's 16 KiB: the first buffer and every large one.
small="$(sed -n 's/^ *client_header_buffer_size \([0-9]*\)k;/\1/p' "$site")"
read -r count large < <(sed -n 's/^ *large_client_header_buffers \([0-9]*\) \([0-9]*\)k;/\1 \2/p' "$site")
if [[ -z "$small" || -z "$count" ]] || ((small + count * large > 16)); then
  fail "header buffers allow more than 16 KiB: ${small}k + $count x ${large}k"
fi

if ((failed > 0)); then
  echo "$failed failed" >&2
  exit 1
fi
echo "nginx site: all checks passed"
