# Helpers of the server benchmarks (tools/bench-server.sh, tools/bench-crowd.sh), sourced by
# them: ports, the source-address preload for wrk, the program folders on the first run's own
# Webcam.ini, figures. Expects BUILD_DIR; bench_workspace makes the work folder $work and the
# array pids, whose processes end with the script.

bench_workspace() {
  work=$(mktemp -d)
  pids=()
  trap bench_cleanup EXIT
}
bench_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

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
build_srcbind() {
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
}

# Figures as min/median/max, and the median alone.
min_med_max() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%s/%s/%s", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# Sets a key of one section of an INI file, keeping its line ends.
set_ini() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
path, section, key, value = sys.argv[1:5]
text = open(path, encoding="latin-1", newline="").read()
newline = "\r\n" if "\r\n" in text else "\n"
lines = text.split(newline)
out, current, done = [], None, False
for line in lines:
    if line.startswith("[") and line.endswith("]"):
        if current == section and not done:
            out.append(f"{key}={value}")
            done = True
        current = line[1:-1]
    elif current == section and line.split("=", 1)[0].strip().lower() == key.lower():
        if not done:
            out.append(f"{key}={value}")
            done = True
        continue
    out.append(line)
if not done:
    if current != section:
        out += [f"[{section}]"]
    out.append(f"{key}={value}")
open(path, "w", encoding="latin-1", newline="").write(newline.join(out))
PY
}

# The shipped data the program reads beside itself.
copy_program_data() {
  local dir=$1 sub
  mkdir -p "$dir"
  for sub in Language htdocs Bitmaps; do
    [ -d "$BUILD_DIR/bin/$sub" ] && cp -r "$BUILD_DIR/bin/$sub" "$dir/"
  done
}

# The environment of every program the benchmarks start: no speech, no boxes, the built-in test
# pattern (640 x 480) as the camera.
program_env() { echo "J9_SPEECH=off J9_PROMPTS=auto J9_TESTPATTERN=on"; }

# The Webcam.ini the program writes when it starts for the first time, into $work/first-run.ini:
# the program is started once on an empty folder and stopped once it has written the file.
make_first_run_ini() {
  local dir="$work/first-run" size=-1 p
  copy_program_data "$dir"
  # shellcheck disable=SC2046
  env $(program_env) QT_QPA_PLATFORM=offscreen J9_APP_PATH="$dir" "$BUILD_DIR/bin/J9_Server" \
    >"$dir/program.out" 2>&1 &
  p=$!
  for _ in $(seq 300); do
    if [ -f "$dir/Webcam.ini" ] && [ "$(stat -c %s "$dir/Webcam.ini")" = "$size" ]; then break; fi
    [ -f "$dir/Webcam.ini" ] && size=$(stat -c %s "$dir/Webcam.ini")
    sleep 0.5
  done
  kill "$p" 2>/dev/null || true
  wait "$p" 2>/dev/null || true
  [ -f "$dir/Webcam.ini" ] || { echo "the first run wrote no Webcam.ini" >&2; cat "$dir/program.out" >&2; return 1; }
  cp "$dir/Webcam.ini" "$work/first-run.ini"
}

# A program folder of its own on the first run's Webcam.ini, with only what running it as a
# server needs changed: the port, and the automatic start of the server. Extra "key=value"
# lines for [Options] come as further arguments.
make_app_dir() {
  local dir=$1 port=$2 kv
  shift 2
  copy_program_data "$dir"
  cp "$work/first-run.ini" "$dir/Webcam.ini"
  set_ini "$dir/Webcam.ini" Options ServerPort "$port"
  set_ini "$dir/Webcam.ini" Options Autostart 1
  for kv in "$@"; do set_ini "$dir/Webcam.ini" Options "${kv%%=*}" "${kv#*=}"; done
}

# Starts the program on a folder (offscreen unless DISPLAY is given as a third argument); sets
# started_pid and started_ms, the milliseconds from exec to listening (polled every 5 ms).
start_program() {
  local dir=$1 port=$2 display=${3:-} t0 platform=offscreen
  [ -n "$display" ] && platform=xcb
  t0=$(now_ns)
  # shellcheck disable=SC2046
  env $(program_env) QT_QPA_PLATFORM=$platform DISPLAY="$display" J9_APP_PATH="$dir" \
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

# Fetches the program's picture into a file; fails when it serves none.
fetch_picture() {
  local port=$1 out=$2 code
  for _ in $(seq 100); do
    code=$(curl -s -o "$out" -w '%{http_code}' "http://127.0.0.1:$port/cv.jpg" || true)
    [ "$code" = 200 ] && return 0
    sleep 0.2
  done
  return 1
}

# nginx with one worker serving the folder $work/www on a port; its pid goes to pids.
start_nginx() {
  local port=$1 connections=${2:-2048} user=""
  mkdir -p "$work/logs"
  # As root (also the root of a loopback-only user namespace, where no other user exists) nginx
  # keeps its own user for its temporary folders.
  [ "$(id -u)" = 0 ] && user="user root root;"
  cat >"$work/nginx.conf" <<CONF
$user
worker_processes 1;
worker_rlimit_nofile $((connections * 2 + 64));
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections $connections; }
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
    listen 127.0.0.1:$port backlog=4096;
    root $work/www;
  }
}
CONF
  nginx -p "$work" -c "$work/nginx.conf" -e "$work/logs/error.log" &
  pids+=("$!")
  wait_port "$port"
}

# Sums wrk outputs: "requests/s p99-microseconds non-2xx/3xx socket-errors".
wrk_sum() {
  awk 'function us(v) { if (v ~ /us$/) return v + 0; if (v ~ /ms$/) return 1000 * v; if (v ~ /s$/) return 1e6 * v; return v }
       /^Requests\/sec:/ {r += $2} /Non-2xx or 3xx responses:/ {e += $5}
       /Socket errors:/ {s += $4 + $6 + $8 + $10}
       $1 == "99%" {p = us($2); if (p > p99) p99 = p}
       END {printf "%.1f %.0f %d %d\n", r, p99, e, s}' "$@"
}
