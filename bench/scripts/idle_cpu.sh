#!/usr/bin/env bash
# What the program costs at rest and playing: starts the real program under Xvfb with the engine's
# silent sink and reports the CPU time of all its processes over a measured window, as a percentage
# of one core, at scale 1 and 2, with nothing loaded and with a PSG demo game playing.
# usage: bench/scripts/idle_cpu.sh [BUILD_DIR] [SECONDS]
# PER_THREAD=1 also lists each thread's share; ONLY_LOAD=1 measures only the playing cases;
# While playing, bench/frame_floor (a bare Qt window repainting the meter's rectangle at 60 Hz) is
# measured too, and the program's share is given as a ratio to it.
# PERF_OUT=PREFIX records the program with perf during each window into PREFIX-LABEL.data.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}
[ -x "$build/run/ostrel" ] || { echo "no program at $build/run/ostrel: build first" >&2; exit 2; }

. "$root/bench/scripts/xvfb_common.sh"
need_x_tools

work=$(mktemp -d)
xpid=
cleanup() { [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb 2000x1300

# CPU time in nanoseconds of every thread of a process and of its child processes (the
# scheduler's own accounting, finer than the 10 ms ticks of /proc/PID/stat).
tree_ns() {
  local total=0 pid f
  for pid in $1 $(pgrep -P $1 2>/dev/null); do
    for f in /proc/$pid/task/*/schedstat; do
      [ -r "$f" ] && total=$((total + $(cut -d' ' -f1 "$f")))
    done
  done
  echo $total
}

# Every thread of a process and its children: "pid/tid name-of-process/name-of-thread ns", sorted.
thread_ns() {
  local pid f t
  for pid in $1 $(pgrep -P $1 2>/dev/null); do
    for f in /proc/$pid/task/*; do
      t=${f##*/}
      [ -r "$f/schedstat" ] && echo "$pid/$t $(cat /proc/$pid/comm)/$(tr ' ' '_' < "$f/comm") $(cut -d' ' -f1 "$f/schedstat")"
    done
  done | sort
}

# measure LABEL SCALE LOAD(0/1)
measure() {
  local label=$1 scale=$2 load=$3 dir=$work/$1
  cp -r "$build/run" "$dir"
  printf '[Misc.]\r\nSELECT:=psgquest\r\n' > "$dir/ostrel.ini"
  # A runtime folder of its own: another Ostrel running on this machine is not this one.
  mkdir -m 700 "$dir.rt"
  env ${EXTRA_ENV:-} XDG_RUNTIME_DIR=$dir.rt DISPLAY=$disp QT_SCALE_FACTOR=$scale M1_AUDIO=none "$dir/ostrel" >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  if [ "$load" = 1 ]; then
    local win
    win=$(DISPLAY=$disp xdotool search --sync --name '^Ostrel v0.70$' | head -1)
    # Without a window manager a click gives the window the focus; O opens the ROM Browser on the
    # selected game and Return loads it.
    DISPLAY=$disp xdotool mousemove --window $win 340 120 click 1 sleep 1 key o sleep 2
    [ -n "${SHOT:-}" ] && DISPLAY=$disp import -window root "$SHOT-$label-browser.png"
    DISPLAY=$disp xdotool key Return
    sleep 3
    if [ -n "${SHOT:-}" ]; then DISPLAY=$disp import -window root "$SHOT-$label.png" || true; fi
  fi
  local t0 t1
  [ -n "${PER_THREAD:-}" ] && thread_ns $pid > "$work/threads0"
  t0=$(tree_ns $pid)
  if [ -n "${PERF_OUT:-}" ]; then
    perf record -q ${PERF_ARGS:--g} -p $pid -o "$PERF_OUT-$label.data" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  t1=$(tree_ns $pid)
  if [ -n "${PER_THREAD:-}" ]; then
    thread_ns $pid > "$work/threads1"
    # Each thread's share, largest first: the process and thread names and its CPU time.
    join "$work/threads0" "$work/threads1" | awk -v s=$seconds \
      '{ d = $5 - $3; if (d > 0) printf "    %-32s %6.3f %%\n", $2, 100 * d / 1e9 / s }' | sort -k2 -rn
  fi
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  report "$label" $((t1 - t0))
}

# report LABEL NS: prints the share of one core and keeps it in share_LABEL for the ratios.
report() {
  local pct
  pct=$(awk -v d=$2 -v s=$seconds 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }')
  printf -v "share_${1//-/_}" %s "$pct"
  awk -v d=$2 -v s=$seconds -v l="$1" -v p=$pct \
    'BEGIN { printf "%-28s %6.2f %% of one core (%.3f s CPU in %d s)\n", l, p, d / 1e9, s }'
}

# The reference: bench/frame_floor, a bare Qt window that repaints the meter's rectangle every
# 16 ms and does nothing else, measured the same way.
# measure_floor LABEL SCALE
measure_floor() {
  local label=$1 scale=$2
  [ -x "$build/bench/frame_floor" ] || return 0
  XDG_RUNTIME_DIR=$work DISPLAY=$disp QT_SCALE_FACTOR=$scale QT_XCB_NO_MITSHM=1 "$build/bench/frame_floor" >/dev/null 2>&1 &
  local pid=$! t0 t1
  sleep 3
  t0=$(tree_ns $pid)
  sleep "$seconds"
  t1=$(tree_ns $pid)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  report "$label" $((t1 - t0))
}

ratio() {
  local a=share_${1//-/_} b=share_${2//-/_}
  [ -n "${!a:-}" ] && [ -n "${!b:-}" ] || return 0
  awk -v a=${!a} -v b=${!b} -v l="$1" 'BEGIN { if (b > 0) printf "%-28s %6.2f x the bare Qt reference\n", l, a / b }'
}

[ -n "${ONLY_LOAD:-}" ] || measure nothing-loaded-scale1 1 0
[ -n "${ONLY_LOAD:-}" ] || measure nothing-loaded-scale2 2 0
measure psg-playing-scale1 1 1
measure_floor bare-qt-60hz-scale1 1
measure psg-playing-scale2 2 1
measure_floor bare-qt-60hz-scale2 2
ratio psg-playing-scale1 bare-qt-60hz-scale1
ratio psg-playing-scale2 bare-qt-60hz-scale2
