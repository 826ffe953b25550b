#!/usr/bin/env bash
# Pictures served per second, measured from outside by wrk in one run, of three servers on
# 127.0.0.1 serving the same JPEG:
#   - the whole program J9_Server (a temporary program folder, started with /autostarter and
#     Autostart=1, offscreen, the built-in test pattern, a ring buffer of one slot);
#   - the picture server's engine alone (bench_server);
#   - nginx with one worker process;
# each with 1, 64 and 256 keep-alive clients (the 256 from four 127.x source addresses, with
# the viewer limit raised). Then the memory that 500 idle keep-alive viewers cost the program
# and the engine. Not a test.
# Usage: tools/bench-server.sh [seconds per run, default 5]
# With J9_BENCH_PERF=FILE, the program's run with 64 clients is also recorded by perf (call
# graphs) into FILE, for `perf report -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-5}
BUILD_DIR=${J9_BUILD_DIR:-build}
IDLE_VIEWERS=500

command -v wrk >/dev/null && command -v nginx >/dev/null || bash tools/install-bench-deps.sh
[ -x "$BUILD_DIR/bench/bench_server" ] && [ -x "$BUILD_DIR/bin/J9_Server" ] || bash tools/build.sh >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

wait_port() {
  for _ in $(seq 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  return 1
}

# wrk cannot choose its source address; this preload binds each of its sockets to
# $BENCH_SOURCE_ADDRESS before it connects, so that one wrk looks like one more viewer.
cat >"$work/srcbind.c" <<'C'
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
int connect(int fd, const struct sockaddr *addr, socklen_t len)
{
    static int (*real)(int, const struct sockaddr *, socklen_t);
    if (!real)
        real = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "connect");
    const char *source = getenv("BENCH_SOURCE_ADDRESS");
    if (source && addr && addr->sa_family == AF_INET) {
        struct sockaddr_in local;
        memset(&local, 0, sizeof local);
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, source, &local.sin_addr) == 1)
            bind(fd, (struct sockaddr *)&local, sizeof local);
    }
    return real(fd, addr, len);
}
C
gcc -O2 -shared -fPIC -o "$work/srcbind.so" "$work/srcbind.c" -ldl

# The program, in a program folder of its own with the shipped data and a seeded Webcam.ini:
# bound to 127.0.0.1 (the manual second address), one ring-buffer slot with the design's
# capture intervals (100 to 1000 ms), viewer limit 100 (the knob at 60 degrees), no sounds.
app_dir="$work/app"
mkdir -p "$app_dir"
for sub in Language htdocs Bitmaps; do
  [ -d "$BUILD_DIR/bin/$sub" ] && cp -r "$BUILD_DIR/bin/$sub" "$app_dir/"
done
j9_port=$(free_port)
printf '[Options]\r\nAutostart=1\r\nMinistart=0\r\nServerPort=%s\r\nSollsound=0\r\nusesecondip=1\r\nmanusecondip=1\r\nsecondip=127.0.0.1\r\nmaxpicbuffer=0\r\nminpicbuffer=100\r\nmaxbufferspeed=1000\r\nUser_Max=60\r\n' \
  "$j9_port" >"$app_dir/Webcam.ini"
QT_QPA_PLATFORM=offscreen J9_SPEECH=off J9_PROMPTS=auto J9_TESTPATTERN=on J9_APP_PATH="$app_dir" \
  "$BUILD_DIR/bin/J9_Server" /autostarter >"$work/program.out" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_port "$j9_port"
mkdir -p "$work/www" "$work/logs"
for _ in $(seq 100); do
  code=$(curl -s -o "$work/www/cv.jpg" -w '%{http_code}' "http://127.0.0.1:$j9_port/cv.jpg" || true)
  [ "$code" = 200 ] && break
  sleep 0.2
done
[ "$code" = 200 ] || { echo "the program serves no picture" >&2; cat "$work/program.out" >&2; exit 1; }

engine_port=$(free_port)
"$BUILD_DIR/bench/bench_server" --port "$engine_port" --jpeg-in "$work/www/cv.jpg" >"$work/engine.out" 2>&1 &
engine_pid=$!
pids+=("$engine_pid")
wait_port "$engine_port"

nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 2048; }
http {
  access_log off;
  default_type image/jpeg;
  # Tuned for one small picture asked for again and again: descriptors and sizes stay cached,
  # and a plain read and write beats sendfile for 7 KB (both faster on this kind of machine).
  open_file_cache max=16 inactive=60s;
  open_file_cache_valid 60s;
  sendfile off;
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
pids+=("$!")
wait_port "$nginx_port"

# One measurement: prints "requests/s non-2xx/3xx socket-errors". 256 clients come from four
# wrk processes with a source address each, run side by side.
run_wrk() {
  local port=$1 clients=$2 tag=$3
  local url="http://127.0.0.1:$port/cv.jpg"
  case $clients in
    1) wrk -t1 -c1 -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.0" 2>&1 ;;
    64) wrk -t4 -c64 -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.0" 2>&1 ;;
    *)
      local share=$((clients / 4)) jobs=()
      for i in 0 1 2 3; do
        LD_PRELOAD="$work/srcbind.so" BENCH_SOURCE_ADDRESS="127.0.0.$((2 + i))" \
          wrk -t1 -c"$share" -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.$i" 2>&1 &
        jobs+=("$!")
      done
      wait "${jobs[@]}"
      ;;
  esac
  awk '/^Requests\/sec:/ {r += $2} /Non-2xx or 3xx responses:/ {e += $5}
       /Socket errors:/ {s += $4 + $6 + $8 + $10}
       END {printf "%.1f %d %d\n", r, e, s}' "$work"/wrk."$tag".*
}

size=$(stat -c %s "$work/www/cv.jpg")
# Warm-up, then the measured runs, the three servers one after another for each client count.
for port in "$j9_port" "$engine_port" "$nginx_port"; do
  wrk -t1 -c8 -d1s "http://127.0.0.1:$port/cv.jpg" >/dev/null 2>&1
done
declare -A rps errors user_cpu
# The program's own user-space CPU time, in clock ticks: per answer it is a far steadier
# figure than the answer rates on a machine that others share, since the kernel's loopback
# work and the scheduling of wrk and the other servers do not enter it.
user_ticks() { awk '{print $14}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
for clients in 1 64 256; do
  for server in program engine nginx; do
    case $server in program) port=$j9_port ;; engine) port=$engine_port ;; nginx) port=$nginx_port ;; esac
    profiler=""
    if [ -n "${J9_BENCH_PERF:-}" ] && [ "$server.$clients" = program.64 ]; then
      perf record -q -g -p "$program_pid" -o "$J9_BENCH_PERF" -- sleep "$SECONDS_PER_RUN" >/dev/null 2>&1 &
      profiler=$!
    fi
    user_before=$(user_ticks "$program_pid")
    read -r r e s <<<"$(run_wrk "$port" "$clients" "$server.$clients")"
    [ "$server" = program ] && user_cpu[$clients]=$(($(user_ticks "$program_pid") - user_before))
    [ -n "$profiler" ] && wait "$profiler"
    rps[$server.$clients]=$r
    errors[$server.$clients]="non-2xx/3xx $e, socket errors $s"
  done
done

echo "load average: $(cut -d" " -f1-3 /proc/loadavg); $(nproc) CPUs"
echo "JPEG: $size bytes (the program's test pattern); ${SECONDS_PER_RUN}s per run"
printf '%-8s %14s %14s %14s %10s %10s\n' clients "J9_Server/s" "engine/s" "nginx/s" "J9/nginx" "eng/nginx"
for clients in 1 64 256; do
  awk -v c="$clients" -v p="${rps[program.$clients]}" -v e="${rps[engine.$clients]}" -v n="${rps[nginx.$clients]}" \
    'BEGIN { printf "%-8s %14.1f %14.1f %14.1f %9.1f%% %9.1f%%\n", c, p, e, n, 100 * p / n, 100 * e / n }'
done
for clients in 1 64 256; do
  for server in program engine nginx; do
    printf '  %-7s %3s clients: %s\n' "$server" "$clients" "${errors[$server.$clients]}"
  done
done
for clients in 1 64 256; do
  awk -v c="$clients" -v t="${user_cpu[$clients]}" -v hz="$ticks_per_second" -v rps="${rps[program.$clients]}" -v sec="$SECONDS_PER_RUN" \
    'BEGIN { printf "  program %3s clients: %.2f us of user-space CPU per answer\n", c, t / hz * 1e6 / (rps * sec) }'
done
# A viewer that already has the newest picture may get the short not-modified answer; the
# bytes per answer show how many answers were pictures.
awk -v rps="${rps[program.64]}" -v size="$size" '/Transfer\/sec:/ {
      v = $2; unit = v; sub(/^[0-9.]+/, "", unit); sub(/[A-Za-z]+$/, "", v)
      f = unit == "GB" ? 1073741824 : unit == "MB" ? 1048576 : unit == "KB" ? 1024 : 1
      printf "  program at 64 clients: %.0f bytes per answer (the picture is %d bytes plus its header)\n", v * f / rps, size }' \
  "$work"/wrk.program.64.0

echo "J9_Server, $IDLE_VIEWERS idle keep-alive viewers:"
/usr/bin/python3 tools/bench-idle-viewers.py "$program_pid" "$j9_port" "$IDLE_VIEWERS" 5 | sed 's/^/  /'
echo "engine (bench_server), $IDLE_VIEWERS idle keep-alive viewers:"
/usr/bin/python3 tools/bench-idle-viewers.py "$engine_pid" "$engine_port" "$IDLE_VIEWERS" 5 | sed 's/^/  /'
