#!/usr/bin/env bash
# The server past a few hundred connections, beside nginx (one worker) in the same runs, on the
# program a user runs: J9_Server on the Webcam.ini it writes on its first run (only the port and
# Autostart=1 changed), offscreen, the built-in test pattern.
#   - pictures per second with 1000 and 2000 keep-alive clients over 8 source addresses
#     (127.0.0.1 to 127.0.0.8, one wrk each), and the socket errors (resets among them);
#   - 600 browser-like viewers polling once a second over 8 addresses: failed pictures;
#   - the program's resident memory before the crowds and one minute after they are gone.
# Three rounds, the program and nginx alternating in each; figures as min/median/max. Not a test.
# Run it in a loopback-only network namespace, where 127.0.0.1 to 127.0.0.8 are all on lo:
#   unshare -n bash -c 'ip link set lo up && tools/bench-crowd.sh'
# Usage: tools/bench-crowd.sh [seconds per run, default 8] [seconds of the viewers' runs, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN=${1:-8}
VIEWER_SECONDS=${2:-15}
RUNS=3
BUILD_DIR=${J9_BUILD_DIR:-build}
VIEWERS=600

command -v wrk >/dev/null && command -v nginx >/dev/null || bash tools/install-bench-deps.sh
[ -x "$BUILD_DIR/bin/J9_Server" ] || bash tools/build.sh >/dev/null

# shellcheck source=tools/bench-common.sh
. tools/bench-common.sh
bench_workspace
build_srcbind
make_first_run_ini
# Thousands of clients need a descriptor each, here as in the servers.
ulimit -n "$(ulimit -Hn)"

j9_port=$(free_port)
make_app_dir "$work/app" "$j9_port"
start_program "$work/app" "$j9_port" || { cat "$work/app/program.out" >&2; exit 1; }
program_pid=$started_pid
mkdir -p "$work/www"
fetch_picture "$j9_port" "$work/www/cv.jpg" || { echo "the program serves no picture" >&2; exit 1; }
nginx_port=$(free_port)
start_nginx "$nginx_port" 4096
for port in "$j9_port" "$nginx_port"; do
  wrk -t1 -c8 -d1s "http://127.0.0.1:$port/cv.jpg" >/dev/null 2>&1
done
sleep 3
rss_start=$(rss_kb "$program_pid")

# One crowd: clients/8 keep-alive connections from each of 8 source addresses, one wrk each.
run_crowd() {
  local port=$1 clients=$2 tag=$3 i jobs=()
  rm -f "$work"/wrk."$tag".*
  for i in 1 2 3 4 5 6 7 8; do
    LD_PRELOAD="$work/srcbind.so" BENCH_SOURCE_ADDRESS="127.0.0.$i" \
      wrk --latency -t1 -c"$((clients / 8))" -d"${SECONDS_PER_RUN}s" "http://127.0.0.1:$port/cv.jpg" \
      >"$work/wrk.$tag.$i" 2>&1 &
    jobs+=("$!")
  done
  wait "${jobs[@]}"
  wrk_sum "$work"/wrk."$tag".*
}

declare -A rps errors ratio failed
for run in $(seq "$RUNS"); do
  for clients in 1000 2000; do
    for server in program nginx; do
      case $server in program) port=$j9_port ;; nginx) port=$nginx_port ;; esac
      read -r r _ e s <<<"$(run_crowd "$port" "$clients" "$server.$clients")"
      rps[$server.$clients]+="$r "
      errors[$server.$clients]+="$((e + s)) "
      sleep 2
    done
    ratio[$clients]+="$(awk -v p="$(echo "${rps[program.$clients]}" | awk '{print $NF}')" \
      -v n="$(echo "${rps[nginx.$clients]}" | awk '{print $NF}')" 'BEGIN {printf "%.2f", p / n}') "
  done
  for server in program nginx; do
    case $server in program) port=$j9_port ;; nginx) port=$nginx_port ;; esac
    read -r ok bad resets p99 <<<"$(/usr/bin/python3 tools/bench-polling-viewers.py "$port" "$VIEWERS" "$VIEWER_SECONDS" 8)"
    failed[$server]+="$bad "
    rps[$server.viewers]+="$ok "
    errors[$server.viewers]+="$resets "
    rps[$server.viewers.p99]+="$p99 "
    sleep 2
  done
done
rss_peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$program_pid/status")
sleep "${J9_BENCH_SETTLE:-60}"
rss_after=$(rss_kb "$program_pid")

echo "load average: $(cut -d" " -f1-3 /proc/loadavg); $(nproc) CPUs"
echo "J9_Server on the first run's own Webcam.ini beside nginx (one worker); ${SECONDS_PER_RUN}s per run; figures of $RUNS runs as min/median/max"
printf '%-28s %26s %26s %16s\n' "keep-alive clients" "J9_Server pictures/s" "nginx pictures/s" "J9/nginx"
for clients in 1000 2000; do
  # shellcheck disable=SC2086
  printf '%-28s %26s %26s %16s\n' "$clients over 8 addresses" "$(min_med_max ${rps[program.$clients]})" \
    "$(min_med_max ${rps[nginx.$clients]})" "$(min_med_max ${ratio[$clients]})"
  # shellcheck disable=SC2086
  printf '%-28s %26s %26s\n' "  errors (resets, timeouts, non-2xx)" "$(min_med_max ${errors[program.$clients]})" \
    "$(min_med_max ${errors[nginx.$clients]})"
done
echo "$VIEWERS browser-like viewers polling once a second for ${VIEWER_SECONDS}s over 8 addresses:"
for server in program nginx; do
  # shellcheck disable=SC2086
  echo "  $server: pictures $(min_med_max ${rps[$server.viewers]}), failed $(min_med_max ${failed[$server]}), resets $(min_med_max ${errors[$server.viewers]}), p99 $(min_med_max ${rps[$server.viewers.p99]}) ms"
done
echo "J9_Server resident memory: $((rss_start / 1024)) MB before the crowds, $((rss_peak / 1024)) MB at most, $((rss_after / 1024)) MB ${J9_BENCH_SETTLE:-60} s after they are gone ($(( (rss_after - rss_start) / 1024 )) MB kept; goal <= 10 MB)"
