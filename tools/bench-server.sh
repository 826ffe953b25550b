#!/usr/bin/env bash
# The server as a user runs it, measured from outside on 127.0.0.1 beside nginx, in one run:
#   - the whole program J9_Server on the first run's own settings (the auto-brightness effect
#     and the text overlay on), in a temporary program folder, started with /autostarter and
#     Autostart=1, offscreen, the built-in test pattern (640 x 480), a ring buffer of one slot;
#   - from exec to listening, three starts;
#   - its CPU with no viewer over 60 s, three programs side by side;
#   - the CPU of one capture beside the plain libjpeg-turbo encode of the same frame, and of the
#     auto-brightness effect (from bench_frameroad);
#   - pictures per second and the 99th-percentile latency of the program, the picture
#     server's engine alone (bench_server) and nginx with one worker process, each with 1, 64
#     and 256 keep-alive clients (the 256 from four 127.x source addresses, with the viewer
#     limit raised), three runs each;
#   - the memory that 500 idle keep-alive viewers cost the program and the engine.
# Figures of three runs are shown as min/median/max. Not a test.
# Usage: tools/bench-server.sh [seconds per run, default 5] [seconds of the idle measurement, default 60]
# With J9_BENCH_PERF=FILE, the program's first run with 64 clients is also recorded by perf
# (call graphs) into FILE, for `perf report -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-5}
IDLE_SECONDS=${2:-60}
RUNS=3
BUILD_DIR=${J9_BUILD_DIR:-build}
IDLE_VIEWERS=500

command -v wrk >/dev/null && command -v nginx >/dev/null || bash tools/install-bench-deps.sh
[ -x "$BUILD_DIR/bench/bench_server" ] && [ -x "$BUILD_DIR/bench/bench_frameroad" ] && [ -x "$BUILD_DIR/bin/J9_Server" ] || bash tools/build.sh >/dev/null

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

# Three figures as min/median/max.
min_med_max() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%s/%s/%s", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
now_ns() { date +%s%N; }

# A program folder of its own with the shipped data and a seeded Webcam.ini: bound to
# 127.0.0.1 (the manual second address), one ring-buffer slot with the design's capture
# intervals (100 to 1000 ms), viewer limit 100 (the knob at 60 degrees), no sounds, and what
# the first run sets up: the auto-brightness effect and the text overlay of date and time.
# Extra Options lines come as the second argument.
make_app_dir() {
  local dir=$1 port=$2 extra=${3:-}
  mkdir -p "$dir"
  for sub in Language htdocs Bitmaps; do
    [ -d "$BUILD_DIR/bin/$sub" ] && cp -r "$BUILD_DIR/bin/$sub" "$dir/"
  done
  {
    printf '[Options]\r\nAutostart=1\r\nMinistart=0\r\nServerPort=%s\r\nSollsound=0\r\n' "$port"
    printf 'usesecondip=1\r\nmanusecondip=1\r\nsecondip=127.0.0.1\r\nmaxpicbuffer=0\r\nminpicbuffer=100\r\n'
    printf 'maxbufferspeed=1000\r\nUser_Max=60\r\n%s' "$extra"
    printf '[Overlay]\r\nov_text=1\r\ntext=Corvala J9vbcrlf%%DATE%%, %%TIME%%\r\nistfontbackcolor=1\r\n'
    printf '[OV]\r\nOVE1=1\r\n'
  } >"$dir/Webcam.ini"
}

# Starts the program on a folder; sets started_pid and started_ms, the milliseconds from exec
# to listening (polled every 5 ms).
start_program() {
  local dir=$1 port=$2 t0
  t0=$(now_ns)
  QT_QPA_PLATFORM=offscreen J9_SPEECH=off J9_PROMPTS=auto J9_TESTPATTERN=on J9_APP_PATH="$dir" \
    "$BUILD_DIR/bin/J9_Server" /autostarter >"$dir/program.out" 2>&1 &
  started_pid=$!
  pids+=("$started_pid")
  for _ in $(seq 3000); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      started_ms=$(( ($(now_ns) - t0) / 1000000 ))
      return 0
    fi
    sleep 0.005
  done
  echo "nothing listens on port $port" >&2
  return 1
}

# Three programs, started one after the other: exec to listening of each, then their CPU with
# no viewer, side by side. The first one stays for the rest of the measurements.
startup_ms=()
idle_pids=()
for i in $(seq "$RUNS"); do
  port=$(free_port)
  make_app_dir "$work/app$i" "$port"
  start_program "$work/app$i" "$port" || { cat "$work/app$i/program.out" >&2; exit 1; }
  startup_ms+=("$started_ms")
  idle_pids+=("$started_pid")
  [ "$i" = 1 ] && { j9_port=$port; program_pid=$started_pid; app_dir="$work/app1"; }
done
sleep 5  # the fill is done and the capture interval has grown to its maximum
idle_before=()
for p in "${idle_pids[@]}"; do idle_before+=("$(cpu_ticks "$p")"); done
sleep "$IDLE_SECONDS"
idle_percent=()
for i in "${!idle_pids[@]}"; do
  t=$(( $(cpu_ticks "${idle_pids[$i]}") - ${idle_before[$i]} ))
  idle_percent+=("$(awk -v t="$t" -v hz="$ticks_per_second" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.2f", 100 * t / hz / s}')")
done
for p in "${idle_pids[@]:1}"; do kill "$p" 2>/dev/null || true; done

mkdir -p "$work/www" "$work/logs"
for _ in $(seq 100); do
  code=$(curl -s -o "$work/www/cv.jpg" -w '%{http_code}' "http://127.0.0.1:$j9_port/cv.jpg" || true)
  [ "$code" = 200 ] && break
  sleep 0.2
done
[ "$code" = 200 ] || { echo "the program serves no picture" >&2; cat "$app_dir/program.out" >&2; exit 1; }

# The CPU of one capture on the same settings, in the program's own code: bench_frameroad's
# capture step beside the plain libjpeg-turbo encode of the same frame, and the effect alone.
frameroad=$("$BUILD_DIR/bench/bench_frameroad" RGB24 640 2>/dev/null)
capture_line=$(grep -m1 "capture step" <<<"$frameroad" | sed 's/^ *//')
plain_line=$(grep -m1 "plain encode" <<<"$frameroad" | sed 's/^ *//')
effect_line=$(grep -m1 "auto-brightness" <<<"$frameroad" | sed 's/^ *//')

engine_port=$(free_port)
"$BUILD_DIR/bench/bench_server" --port "$engine_port" --jpeg-in "$work/www/cv.jpg" >"$work/engine.out" 2>&1 &
engine_pid=$!
pids+=("$engine_pid")
wait_port "$engine_port"

nginx_port=$(free_port)
# As root (also the root of a loopback-only user namespace, where no other user exists) nginx
# keeps its own user for its temporary folders.
nginx_user=""
[ "$(id -u)" = 0 ] && nginx_user="user root root;"
cat >"$work/nginx.conf" <<CONF
$nginx_user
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

# One measurement: prints "requests/s p99-microseconds non-2xx/3xx socket-errors". 256 clients
# come from four wrk processes with a source address each, run side by side; their p99 is the
# largest of the four.
run_wrk() {
  local port=$1 clients=$2 tag=$3
  local url="http://127.0.0.1:$port/cv.jpg"
  rm -f "$work"/wrk."$tag".*
  case $clients in
    1) wrk --latency -t1 -c1 -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.0" 2>&1 ;;
    64) wrk --latency -t4 -c64 -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.0" 2>&1 ;;
    *)
      local share=$((clients / 4)) jobs=()
      for i in 0 1 2 3; do
        LD_PRELOAD="$work/srcbind.so" BENCH_SOURCE_ADDRESS="127.0.0.$((2 + i))" \
          wrk --latency -t1 -c"$share" -d"${SECONDS_PER_RUN}s" "$url" >"$work/wrk.$tag.$i" 2>&1 &
        jobs+=("$!")
      done
      wait "${jobs[@]}"
      ;;
  esac
  awk 'function us(v) { if (v ~ /us$/) return v + 0; if (v ~ /ms$/) return 1000 * v; if (v ~ /s$/) return 1e6 * v; return v }
       /^Requests\/sec:/ {r += $2} /Non-2xx or 3xx responses:/ {e += $5}
       /Socket errors:/ {s += $4 + $6 + $8 + $10}
       $1 == "99%" {p = us($2); if (p > p99) p99 = p}
       END {printf "%.1f %.0f %d %d\n", r, p99, e, s}' "$work"/wrk."$tag".*
}

size=$(stat -c %s "$work/www/cv.jpg")
# Warm-up, then the measured runs, the three servers one after another for each client count,
# three rounds.
for port in "$j9_port" "$engine_port" "$nginx_port"; do
  wrk -t1 -c8 -d1s "http://127.0.0.1:$port/cv.jpg" >/dev/null 2>&1
done
declare -A rps p99 errors user_cpu
# The program's own user-space CPU time, in clock ticks: per answer it is a far steadier
# figure than the answer rates on a machine that others share, since the kernel's loopback
# work and the scheduling of wrk and the other servers do not enter it.
user_ticks() { awk '{print $14}' "/proc/$1/stat"; }
for run in $(seq "$RUNS"); do
  for clients in 1 64 256; do
    for server in program engine nginx; do
      case $server in program) port=$j9_port ;; engine) port=$engine_port ;; nginx) port=$nginx_port ;; esac
      profiler=""
      if [ -n "${J9_BENCH_PERF:-}" ] && [ "$run.$server.$clients" = 1.program.64 ]; then
        perf record -q -g -p "$program_pid" -o "$J9_BENCH_PERF" -- sleep "$SECONDS_PER_RUN" >/dev/null 2>&1 &
        profiler=$!
      fi
      user_before=$(user_ticks "$program_pid")
      read -r r l e s <<<"$(run_wrk "$port" "$clients" "$server.$clients")"
      key=$server.$clients
      if [ "$server" = program ]; then
        t=$(($(user_ticks "$program_pid") - user_before))
        user_cpu[$clients]+="$(awk -v t="$t" -v hz="$ticks_per_second" -v rps="$r" -v sec="$SECONDS_PER_RUN" \
          'BEGIN { printf "%.2f", t / hz * 1e6 / (rps * sec) }') "
      fi
      [ -n "$profiler" ] && wait "$profiler"
      rps[$key]+="$r "
      p99[$key]+="$l "
      errors[$key]="non-2xx/3xx $e, socket errors $s (last run)"
      [ "$key" = program.64 ] && cp "$work/wrk.program.64.0" "$work/wrk.program.64.kept"
    done
  done
done

# The median of a list of figures.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "load average: $(cut -d" " -f1-3 /proc/loadavg); $(nproc) CPUs"
echo "JPEG: $size bytes (the program's test pattern); ${SECONDS_PER_RUN}s per run; figures of $RUNS runs as min/median/max"
echo "J9_Server on the first run's settings (auto-brightness and the text overlay on):"
echo "  exec to listening: $(min_med_max "${startup_ms[@]}") ms (goal <= 2000 ms, the start screen's waits included)"
echo "  CPU with no viewer over ${IDLE_SECONDS}s: $(min_med_max "${idle_percent[@]}") % (goal <= 0.3 %)"
echo "  one capture at 640x480 (bench_frameroad): $capture_line"
echo "    $plain_line"
echo "    $effect_line"
printf '%-8s %26s %26s %26s %9s\n' clients "J9_Server/s" "engine/s" "nginx/s" "J9/nginx"
for clients in 1 64 256; do
  # shellcheck disable=SC2086
  printf '%-8s %26s %26s %26s %8.1f%%\n' "$clients" "$(min_med_max ${rps[program.$clients]})" \
    "$(min_med_max ${rps[engine.$clients]})" "$(min_med_max ${rps[nginx.$clients]})" \
    "$(awk -v p="$(median ${rps[program.$clients]})" -v n="$(median ${rps[nginx.$clients]})" 'BEGIN {print 100 * p / n}')"
done
printf '%-8s %26s %26s %26s %9s\n' "p99 (us)" "J9_Server" "engine" "nginx" "J9/nginx"
for clients in 1 64 256; do
  # shellcheck disable=SC2086
  printf '%-8s %26s %26s %26s %8.2fx\n' "$clients" "$(min_med_max ${p99[program.$clients]})" \
    "$(min_med_max ${p99[engine.$clients]})" "$(min_med_max ${p99[nginx.$clients]})" \
    "$(awk -v p="$(median ${p99[program.$clients]})" -v n="$(median ${p99[nginx.$clients]})" 'BEGIN {print p / n}')"
done
echo "  (goal: the program's p99 at 1 and 64 clients <= nginx's)"
for clients in 1 64 256; do
  for server in program engine nginx; do
    printf '  %-7s %3s clients: %s\n' "$server" "$clients" "${errors[$server.$clients]}"
  done
done
for clients in 1 64 256; do
  # shellcheck disable=SC2086
  echo "  program $(printf '%3s' "$clients") clients: $(min_med_max ${user_cpu[$clients]}) us of user-space CPU per answer"
done
# A viewer that already has the newest picture may get the short not-modified answer; the
# bytes per answer show how many answers were pictures.
awk -v size="$size" '/Requests\/sec:/ {rps = $2} /Transfer\/sec:/ {
      v = $2; unit = v; sub(/^[0-9.]+/, "", unit); sub(/[A-Za-z]+$/, "", v)
      f = unit == "GB" ? 1073741824 : unit == "MB" ? 1048576 : unit == "KB" ? 1024 : 1
      t = v * f }
     END { printf "  program at 64 clients: %.0f bytes per answer (the picture is %d bytes plus its header)\n", t / rps, size }' \
  "$work"/wrk.program.64.kept

echo "J9_Server, $IDLE_VIEWERS idle keep-alive viewers:"
/usr/bin/python3 tools/bench-idle-viewers.py "$program_pid" "$j9_port" "$IDLE_VIEWERS" 5 | sed 's/^/  /'
echo "engine (bench_server), $IDLE_VIEWERS idle keep-alive viewers:"
/usr/bin/python3 tools/bench-idle-viewers.py "$engine_pid" "$engine_port" "$IDLE_VIEWERS" 5 | sed 's/^/  /'
