#!/usr/bin/env bash
# Pictures served per second to 64 keep-alive clients: the picture server (bench_server)
# beside nginx with one worker process, both on 127.0.0.1 and serving the same JPEG, measured
# by wrk in the same run. Usage: tools/bench-server.sh [seconds per run, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-5}
CONNECTIONS=64
THREADS=4
BUILD_DIR=${J9_BUILD_DIR:-build}

command -v wrk >/dev/null && command -v nginx >/dev/null || bash tools/install-bench-deps.sh
[ -x "$BUILD_DIR/bench/bench_server" ] || bash tools/build.sh >/dev/null

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

wait_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  return 1
}

mkdir -p "$work/www" "$work/logs"
j9_port=$(free_port)
"$BUILD_DIR/bench/bench_server" --port "$j9_port" --jpeg-out "$work/www/cv.jpg" >"$work/server.out" 2>&1 &
server_pid=$!
wait_port "$j9_port"

nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  default_type image/jpeg;
  sendfile on;
  tcp_nopush on;
  keepalive_timeout 65;
  keepalive_requests 100000000;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" -e "$work/logs/error.log" &
nginx_pid=$!
wait_port "$nginx_port"

run_wrk() {
  wrk -t"$THREADS" -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" "http://127.0.0.1:$1/cv.jpg" >"$work/wrk.$2" 2>&1
  local rps errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.$2")
  errors=$(awk '/Non-2xx or 3xx responses:/ {print $5}' "$work/wrk.$2")
  echo "$rps ${errors:-0}"
}

size=$(stat -c %s "$work/www/cv.jpg")
# Warm-up, then the measured runs.
wrk -t1 -c8 -d1s "http://127.0.0.1:$j9_port/cv.jpg" >/dev/null 2>&1
wrk -t1 -c8 -d1s "http://127.0.0.1:$nginx_port/cv.jpg" >/dev/null 2>&1
read -r j9_rps j9_errors <<<"$(run_wrk "$j9_port" j9)"
read -r nginx_rps nginx_errors <<<"$(run_wrk "$nginx_port" nginx)"

echo "load average before: $(cut -d" " -f1-3 /proc/loadavg)"
echo "JPEG: $size bytes; wrk: $THREADS threads, $CONNECTIONS keep-alive connections, ${SECONDS_PER_RUN}s each"
printf 'J9 picture server: %12.1f pictures/s  (non-2xx: %s)\n' "$j9_rps" "$j9_errors"
printf 'nginx, 1 worker:   %12.1f pictures/s  (non-2xx: %s)\n' "$nginx_rps" "$nginx_errors"
awk -v a="$j9_rps" -v b="$nginx_rps" 'BEGIN { printf "J9 / nginx:        %11.1f %%\n", 100 * a / b }'
