#!/usr/bin/env bash
# The server as a user runs it, measured from outside on 127.0.0.1 beside nginx, in one run:
#   - the whole program J9_Server on the Webcam.ini it writes itself when it starts for the
#     first time (copied from such a start; only the port and Autostart=1 changed), in a
#     temporary program folder, started with /autostarter, the built-in test pattern
#     (640 x 480), on a display of its own under openbox (Xvfb), minimised;
#   - from exec to listening, three starts;
#   - its CPU with no viewer over 60 s, three programs side by side;
#   - the CPU of one capture as the program runs it, measured from outside, beside the plain
#     libjpeg-turbo encode of the same frame; the parts and the auto-brightness effect from
#     bench_frameroad;
#   - pictures per second and the 99th-percentile latency of the program, the picture
#     server's engine alone (bench_server) and nginx with one worker process, each with 1, 64
#     and 256 keep-alive clients (the 256 from four 127.x source addresses, with the viewer
#     limit raised), three runs each;
#   - pictures per second and the CPU per answer (user and system) of the program and nginx
#     with 64 clients that close after each answer (Connection: close, as scripts, HTTP/1.0
#     clients, single reads and monitoring probes ask), three alternating runs; and, with
#     strace, the system calls each makes per such connection, over 2000 connections made one
#     after another;
#   - the memory that 500 idle keep-alive viewers cost the program and the engine.
# Figures of three runs are shown as min/median/max. Not a test.
# Run it in a loopback-only network namespace, where the 127.x source addresses are all on lo:
#   unshare -n bash -c 'ip link set lo up && tools/bench-server.sh'
# Usage: tools/bench-server.sh [seconds per run, default 5] [seconds of the idle measurement, default 60]
# With J9_BENCH_PERF=FILE, the program's first run with 64 clients is also recorded by perf
# (call graphs) into FILE, for `perf report -i FILE`. With J9_BENCH_BEFORE=DIR, the program of
# another build folder (DIR/bin/J9_Server, an earlier version) runs beside it in every
# measurement of the answer rates, as "before".
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-5}
IDLE_SECONDS=${2:-60}
RUNS=3
BUILD_DIR=${J9_BUILD_DIR:-build}
IDLE_VIEWERS=500
SYSCALL_CONNECTIONS=2000
BEFORE_DIR=${J9_BENCH_BEFORE:-}

command -v wrk >/dev/null && command -v nginx >/dev/null || bash tools/install-bench-deps.sh
[ -x "$BUILD_DIR/bench/bench_server" ] && [ -x "$BUILD_DIR/bench/bench_frameroad" ] && [ -x "$BUILD_DIR/bin/J9_Server" ] || bash tools/build.sh >/dev/null

# shellcheck source=tools/bench-common.sh
. tools/bench-common.sh
bench_workspace
build_srcbind
make_first_run_ini

# The programs run on a display of their own under a window manager that honours minimising
# (openbox under Xvfb, display :40 unless J9_BENCH_DISPLAY says otherwise), minimised as the
# automatic start leaves them; without Xvfb or openbox, offscreen.
display=""
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  display=":${J9_BENCH_DISPLAY:-40}"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
  pids+=("$!")
  for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  DISPLAY=$display openbox >"$work/openbox.out" 2>&1 &
  pids+=("$!")
  sleep 1
fi
minimise() {
  [ -n "$display" ] && command -v xdotool >/dev/null || return 0
  for _ in $(seq 50); do
    ids=$(DISPLAY=$display xdotool search --pid "$1" 2>/dev/null || true)
    [ -n "$ids" ] && break
    sleep 0.1
  done
  for id in $ids; do DISPLAY=$display xdotool windowminimize "$id" 2>/dev/null || true; done
}

# Three programs, started one after the other: exec to listening of each, then their CPU with
# no viewer, side by side. The first one stays for the rest of the measurements.
startup_ms=()
idle_pids=()
for i in $(seq "$RUNS"); do
  port=$(free_port)
  make_app_dir "$work/app$i" "$port"
  start_program "$work/app$i" "$port" "$display" || { cat "$work/app$i/program.out" >&2; exit 1; }
  startup_ms+=("$started_ms")
  minimise "$started_pid"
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

mkdir -p "$work/www"
fetch_picture "$j9_port" "$work/www/cv.jpg" || { echo "the program serves no picture" >&2; cat "$app_dir/program.out" >&2; exit 1; }

# One capture as the program runs it (grab, conversion, effects, overlay, JPEG, HTTP header,
# stored in the ring), from outside: a viewer asks every 10 ms for 10 s, so that the program
# captures as often as its settings let it; each new picture has its own entity tag. The CPU of
# those seconds, less the program's CPU with no viewer, per picture, beside the plain
# libjpeg-turbo encode of the same frame (bench_frameroad, which also times the parts).
capture_before=$(cpu_ticks "$program_pid")
capture_t0=$(now_ns)
read -r capture_requests capture_pictures < <(/usr/bin/python3 - "$j9_port" <<'PY'
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
tags, requests, data, end = set(), 0, b"", time.monotonic() + 10
while time.monotonic() < end:
    s.sendall(b"GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n")
    while b"\r\n\r\n" not in data:
        data += s.recv(65536)
    head, _, data = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
        elif name.lower() == b"etag":
            tags.add(value.strip())
    while len(data) < length:
        data += s.recv(65536)
    data = data[length:]
    requests += 1
    time.sleep(0.01)
print(requests, len(tags))
PY
)
capture_ms=$(awk -v t="$(( $(cpu_ticks "$program_pid") - capture_before ))" -v hz="$ticks_per_second" \
  -v idle="${idle_percent[0]}" -v ns="$(( $(now_ns) - capture_t0 ))" -v n="$capture_pictures" \
  'BEGIN { printf "%.2f", (1000 * t / hz - idle / 100 * ns / 1e6) / (n > 0 ? n : 1) }')
frameroad=$("$BUILD_DIR/bench/bench_frameroad" RGB24 640 2>/dev/null)
plain_ms=$(grep -m1 "plain encode" <<<"$frameroad" | sed 's/.*plain encode *[0-9.]* MP\/s (\( *[0-9.]*\) ms).*/\1/' | tr -d ' ')
capture_line="$capture_ms ms of CPU per picture over $capture_pictures pictures ($capture_requests requests), $(awk -v c="$capture_ms" -v p="$plain_ms" 'BEGIN {printf "%.2f", c / p}')x the plain encode ($plain_ms ms)"
step_line=$(grep -m1 "capture step" <<<"$frameroad" | sed 's/^ *//')
parts_line=$(grep -m1 "parts:" <<<"$frameroad" | sed 's/^ *//')
effect_line=$(grep -m1 "auto-brightness" <<<"$frameroad" | sed 's/^ *//')

servers=(program engine nginx)
if [ -n "$BEFORE_DIR" ]; then
  before_port=$(free_port)
  make_app_dir "$work/before" "$before_port"
  BUILD_DIR=$BEFORE_DIR start_program "$work/before" "$before_port" "$display" || { cat "$work/before/program.out" >&2; exit 1; }
  before_pid=$started_pid
  minimise "$before_pid"
  fetch_picture "$before_port" "$work/before.jpg" || { echo "the earlier program serves no picture" >&2; exit 1; }
  servers=(program before engine nginx)
fi

engine_port=$(free_port)
"$BUILD_DIR/bench/bench_server" --port "$engine_port" --jpeg-in "$work/www/cv.jpg" >"$work/engine.out" 2>&1 &
engine_pid=$!
pids+=("$engine_pid")
wait_port "$engine_port"

nginx_port=$(free_port)
start_nginx "$nginx_port"
nginx_pid=${pids[-1]}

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
  wrk_sum "$work"/wrk."$tag".*
}

size=$(stat -c %s "$work/www/cv.jpg")
# Warm-up, then the measured runs, the three servers one after another for each client count,
# three rounds.
port_of() {
  case $1 in program) echo "$j9_port" ;; before) echo "$before_port" ;; engine) echo "$engine_port" ;; nginx) echo "$nginx_port" ;; esac
}
pid_of() {
  case $1 in program) echo "$program_pid" ;; before) echo "$before_pid" ;; engine) echo "$engine_pid" ;; nginx) echo "$nginx_pid" ;; esac
}
for server in "${servers[@]}"; do
  wrk -t1 -c8 -d1s "http://127.0.0.1:$(port_of "$server")/cv.jpg" >/dev/null 2>&1
done
declare -A rps p99 errors user_cpu close_rps close_cpu close_errors
# The program's own user-space CPU time, in clock ticks: per answer it is a far steadier
# figure than the answer rates on a machine that others share, since the kernel's loopback
# work and the scheduling of wrk and the other servers do not enter it.
user_ticks() { awk '{print $14}' "/proc/$1/stat"; }
for run in $(seq "$RUNS"); do
  for clients in 1 64 256; do
    for server in "${servers[@]}"; do
      port=$(port_of "$server")
      profiler=""
      if [ -n "${J9_BENCH_PERF:-}" ] && [ "$run.$server.$clients" = 1.program.64 ]; then
        perf record -q -g -p "$program_pid" -o "$J9_BENCH_PERF" -- sleep "$SECONDS_PER_RUN" >/dev/null 2>&1 &
        profiler=$!
      fi
      user_before=$(user_ticks "$(pid_of "$server")")
      read -r r l e s <<<"$(run_wrk "$port" "$clients" "$server.$clients")"
      key=$server.$clients
      if [ "$server" = program ] || [ "$server" = before ]; then
        t=$(($(user_ticks "$(pid_of "$server")") - user_before))
        user_cpu[$server.$clients]+="$(awk -v t="$t" -v hz="$ticks_per_second" -v rps="$r" -v sec="$SECONDS_PER_RUN" \
          'BEGIN { printf "%.2f", t / hz * 1e6 / (rps * sec) }') "
      fi
      [ -n "$profiler" ] && wait "$profiler"
      rps[$key]+="$r "
      p99[$key]+="$l "
      errors[$key]="non-2xx/3xx $e, socket errors $s (last run)"
      [ "$key" = program.64 ] && cp "$work/wrk.program.64.0" "$work/wrk.program.64.kept"
    done
  done
  # 64 clients that close after each answer: wrk connects anew for every request. The CPU
  # is the server's own, user and system, per answer.
  for server in "${servers[@]}"; do
    [ "$server" = engine ] && continue
    pid=$(pid_of "$server")
    ticks_before=$(cpu_ticks "$pid")
    wrk --latency -t4 -c64 -d"${SECONDS_PER_RUN}s" -H "Connection: close" \
      "http://127.0.0.1:$(port_of "$server")/cv.jpg" >"$work/wrk.close.$server" 2>&1
    t=$(($(cpu_ticks "$pid") - ticks_before))
    read -r r l e s <<<"$(wrk_sum "$work/wrk.close.$server")"
    close_rps[$server]+="$r "
    close_cpu[$server]+="$(awk -v t="$t" -v hz="$ticks_per_second" -v rps="$r" -v sec="$SECONDS_PER_RUN" \
      'BEGIN { printf "%.2f", t / hz * 1e6 / (rps * sec) }') "
    close_errors[$server]="non-2xx/3xx $e, socket errors $s (last run)"
  done
done

# The system calls a server makes per connection of a client that closes: strace counts them
# while one client makes its connections one after another, each reading to the end.
syscalls_per_connection() {
  local pid=$1 port=$2 out=$3 tracer
  strace -f -c -o "$out" -p "$pid" 2>/dev/null &
  tracer=$!
  sleep 1
  /usr/bin/python3 - "$port" "$SYSCALL_CONNECTIONS" <<'PY'
import socket, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
request = b"GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
for _ in range(count):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(request)
    while s.recv(65536):
        pass
    s.close()
PY
  sleep 0.5
  kill -INT "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  # Rows: % time, seconds, usecs/call, calls, [errors], name; the last row is the total.
  awk -v n="$SYSCALL_CONNECTIONS" '$1 ~ /^[0-9.]+$/ && NF >= 5 {
      if ($NF == "total") total = $4; else if ($4 / n >= 0.05) parts = parts sprintf(" %s %.2f,", $NF, $4 / n) }
    END { sub(/,$/, "", parts); printf "%.1f (%s)\n", total / n, substr(parts, 2) }' "$out"
}
syscall_lines=()
if command -v strace >/dev/null; then
  for server in "${servers[@]}"; do
    [ "$server" = engine ] && continue
    syscall_lines+=("$(printf '%-8s' "$server") $(syscalls_per_connection "$(pid_of "$server")" "$(port_of "$server")" "$work/strace.$server")")
  done
fi

echo "load average: $(cut -d" " -f1-3 /proc/loadavg); $(nproc) CPUs"
echo "JPEG: $size bytes (the program's test pattern); ${SECONDS_PER_RUN}s per run; figures of $RUNS runs as min/median/max"
echo "J9_Server on the first run's own Webcam.ini, ${display:-offscreen}${display:+ under openbox, minimised}:"
echo "  exec to listening: $(min_med_max "${startup_ms[@]}") ms (goal <= 2000 ms, the start screen's waits included)"
echo "  CPU with no viewer over ${IDLE_SECONDS}s: $(min_med_max "${idle_percent[@]}") % (goal <= 0.3 %)"
echo "  one capture at 640x480 as the program runs it: $capture_line"
echo "    bench_frameroad on its own settings: $step_line"
echo "    $parts_line"
echo "    $effect_line"
if [ -n "$BEFORE_DIR" ]; then
  echo "before: $BEFORE_DIR/bin/J9_Server in the same runs"
  printf '%-8s %26s %26s %9s\n' clients "J9_Server/s" "before/s" "J9/before"
  for clients in 1 64 256; do
    # shellcheck disable=SC2086
    printf '%-8s %26s %26s %8.1f%%\n' "$clients" "$(min_med_max ${rps[program.$clients]})" "$(min_med_max ${rps[before.$clients]})" \
      "$(awk -v p="$(median ${rps[program.$clients]})" -v n="$(median ${rps[before.$clients]})" 'BEGIN {print 100 * p / n}')"
  done
fi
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
  for server in "${servers[@]}"; do
    printf '  %-7s %3s clients: %s\n' "$server" "$clients" "${errors[$server.$clients]}"
  done
done
for server in "${servers[@]}"; do
  [ "$server" = program ] || [ "$server" = before ] || continue
  for clients in 1 64 256; do
    # shellcheck disable=SC2086
    echo "  $(printf '%-7s %3s' "$server" "$clients") clients: $(min_med_max ${user_cpu[$server.$clients]}) us of user-space CPU per answer"
  done
done
echo "64 clients that close after each answer (Connection: close), $RUNS alternating runs:"
printf '  %-8s %26s %26s\n' "" "pictures/s" "CPU us per answer"
for server in "${servers[@]}"; do
  [ "$server" = engine ] && continue
  # shellcheck disable=SC2086
  printf '  %-8s %26s %26s   %s\n' "$server" "$(min_med_max ${close_rps[$server]})" "$(min_med_max ${close_cpu[$server]})" \
    "${close_errors[$server]}"
done
# shellcheck disable=SC2086
echo "  program/nginx: $(awk -v p="$(median ${close_rps[program]})" -v n="$(median ${close_rps[nginx]})" 'BEGIN {printf "%.2f", p / n}')x the pictures/s," \
  "$(awk -v p="$(median ${close_cpu[program]})" -v n="$(median ${close_cpu[nginx]})" 'BEGIN {printf "%.2f", p / n}')x the CPU per answer (medians; goal >= 1.0x and <= 1.0x)"
if [ ${#syscall_lines[@]} -gt 0 ]; then
  echo "  system calls per connection (strace -f -c, $SYSCALL_CONNECTIONS connections one after another):"
  printf '    %s\n' "${syscall_lines[@]}"
fi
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
