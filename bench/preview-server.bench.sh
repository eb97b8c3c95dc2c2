#!/usr/bin/env bash
# Requests per second of the preview server against nginx, both on loopback, serving the same
# folder: a 2 KiB file and a 1 MiB file, each loaded by wrk for a fixed time with a fixed number
# of connections. Run after `make host`; `OSTREL_BENCH=1 bash scripts/setup.sh` installs wrk
# and nginx.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=build/host/ostrel-serve
# 10 s of load per server and file, split into rounds that alternate the two servers so drift
# in the machine's load hits both alike.
rounds=5
seconds=${BENCH_SECONDS:-2}
connections=16
threads=2
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "missing $tool: OSTREL_BENCH=1 bash scripts/setup.sh" >&2; exit 1; }
done
[ -x "$serve" ] || { echo "missing $serve: make host" >&2; exit 1; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
ours_pid=""
nginx_pid=""
cleanup() {
  [ -n "$ours_pid" ] && kill "$ours_pid" 2>/dev/null && wait "$ours_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# nginx's workers drop root rights, so the folder must be world-readable.
chmod 755 "$work"
mkdir -p "$work/www" "$work/nginx/logs" "$work/nginx/tmp"
head -c 2048 /dev/urandom >"$work/www/small.js"
head -c 1048576 /dev/urandom >"$work/www/large.mp3"
chmod -R a+rX "$work/www"

# Our server on a port the system picks; it prints its address first.
"$serve" "$work/www" --threads "$threads" >"$work/ours.out" &
ours_pid=$!
for _ in $(seq 50); do [ -s "$work/ours.out" ] && break; sleep 0.1; done
ours_url=$(head -n 1 "$work/ours.out")
[ -n "$ours_url" ] || { echo "ostrel-serve did not start" >&2; exit 1; }

# nginx on its own loopback port with its own prefix, configured as Debian ships it for static
# files (sendfile on, no access log), with as many workers as our server has threads.
nginx_port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  sendfile on;
  tcp_nopush on;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
nginx_url="http://127.0.0.1:$nginx_port/"
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break; sleep 0.1; done

# Prints the number of requests wrk completed against one URL.
requests() {
  local out
  out=$(wrk -t "$threads" -c "$connections" -d "${seconds}s" --timeout 2s "$1")
  echo "$out" >&2
  awk '/requests in/ { print $1 }' <<<"$out"
}

declare -A total
for file in small.js large.mp3; do
  for who in ours nginx; do total[$who,$file]=0; done
done
for round in $(seq "$rounds"); do
  for file in small.js large.mp3; do
    for who in ours nginx; do
      url_var="${who}_url"
      echo "== round $round: $who $file" >&2
      total[$who,$file]=$(( total[$who,$file] + $(requests "${!url_var}$file") ))
    done
  done
done
declare -A result
for key in "${!total[@]}"; do result[$key]=$(( total[$key] / (rounds * seconds) )); done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "2 KiB: ours ${result[ours,small.js]} req/s, nginx ${result[nginx,small.js]}"
echo "1 MiB: ours ${result[ours,large.mp3]} req/s, nginx ${result[nginx,large.mp3]}"
echo "preview server ${result[ours,small.js]} req/s on 2 KiB, ${result[ours,large.mp3]} req/s on 1 MiB; ratio $(ratio "${result[ours,small.js]}" "${result[nginx,small.js]}") (2 KiB), $(ratio "${result[ours,large.mp3]}" "${result[nginx,large.mp3]}") (1 MiB) vs nginx"
