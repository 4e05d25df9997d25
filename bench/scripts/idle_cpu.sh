#!/usr/bin/env bash
# What the program costs at rest and playing: starts the real program under Xvfb with the engine's
# silent sink and reports the CPU time of all its processes over a measured window, as a percentage
# of one core, at scale 1 and 2, with nothing loaded and with a PSG demo game playing.
# usage: bench/scripts/idle_cpu.sh [BUILD_DIR] [SECONDS]
# PER_THREAD=1 also lists each thread's share; ONLY_LOAD=1 measures only the playing cases.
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
  sleep "$seconds"
  t1=$(tree_ns $pid)
  if [ -n "${PER_THREAD:-}" ]; then
    thread_ns $pid > "$work/threads1"
    # Each thread's share, largest first: the process and thread names and its CPU time.
    join "$work/threads0" "$work/threads1" | awk -v s=$seconds \
      '{ d = $5 - $3; if (d > 0) printf "    %-32s %6.3f %%\n", $2, 100 * d / 1e9 / s }' | sort -k2 -rn
  fi
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  awk -v d=$((t1 - t0)) -v s=$seconds -v l="$label" \
    'BEGIN { printf "%-28s %6.2f %% of one core (%.3f s CPU in %d s)\n", l, 100 * d / 1e9 / s, d / 1e9, s }'
}

[ -n "${ONLY_LOAD:-}" ] || measure nothing-loaded-scale1 1 0
[ -n "${ONLY_LOAD:-}" ] || measure nothing-loaded-scale2 2 0
measure psg-playing-scale1 1 1
measure psg-playing-scale2 2 1
