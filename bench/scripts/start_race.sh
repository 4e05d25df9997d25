#!/usr/bin/env bash
# Starts the real program many times at the same moment (same user, same runtime folder, under
# Xvfb with the engine's silent sink, in a private copy of the run folder) and checks the
# single-instance rule: exactly one instance keeps running, every other start ends, and each of
# them reaches the running one and makes it come forward. The program says so on stderr when its
# "ostrel.instance" logging category is switched on (QT_LOGGING_RULES), which this script does;
# after each round, with another program's window laid over it, one more start must bring the main
# window above that window and give it the input focus.
# Every other round starts over the lock and socket a killed instance left behind.
# usage: bench/scripts/start_race.sh [BUILD_DIR] [STARTS] [ROUNDS]     (50 starts, 20 rounds)
# KEEP=1 keeps the work folder (the logs of every start).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
starts=${2:-50}
rounds=${3:-20}
[ -x "$build/run/ostrel" ] || { echo "no program at $build/run/ostrel: build first" >&2; exit 2; }

. "$root/bench/scripts/xvfb_common.sh"
need_x_tools x11-utils

work=$(mktemp -d)
xpid=
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 $p 2>/dev/null || true; done
  [ -n "$xpid" ] && kill $xpid 2>/dev/null
  if [ -n "${KEEP:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
start_xvfb 1600x1200

run=$work/run
cp -r "$build/run" "$run"
mkdir -m 700 "$work/rt"
export XDG_RUNTIME_DIR=$work/rt M1_AUDIO=none QT_LOGGING_RULES="ostrel.instance.info=true"

alive() { kill -0 $1 2>/dev/null && [ "$(cut -d' ' -f3 /proc/$1/stat 2>/dev/null)" != Z ]; }
# stacked_above A B: whether window A (an id, or the name of the cover window) lies above B; the
# root's children are listed from the top down.
stacked_above() {
  local a b
  a=$(xwininfo -root -children | grep -n -E "$(window_pattern "$1")" | head -1 | cut -d: -f1)
  b=$(xwininfo -root -children | grep -n -E "$(window_pattern "$2")" | head -1 | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ] && echo yes || echo no
}
window_pattern() { case $1 in cover) echo '"cover": [(]' ;; *) printf '^ *0x%x ' "$1" ;; esac; }

failed_rounds=0
total_forward=0
for ((r = 1; r <= rounds; r++)); do
  dir=$work/round$r
  mkdir "$dir"
  gate=$dir/gate
  mkfifo "$gate"
  pids=()
  stale=no
  if (( r % 2 == 0 )); then
    # Every other round starts over what a crash leaves: the lock and the socket of a dead process.
    "$run/ostrel" >"$dir/crashed.log" 2>&1 &
    crashed=$!
    timeout 20 xdotool search --sync --name '^Ostrel v0.70$' >/dev/null 2>&1 || true
    kill -9 $crashed 2>/dev/null || true
    wait $crashed 2>/dev/null || true
    stale=yes
  fi
  # Every start waits at the gate, so all of them begin together when it opens.
  for ((s = 1; s <= starts; s++)); do
    bash -c 'read -r _ < "$1"; exec "$2"' _ "$gate" "$run/ostrel" >"$dir/start$s.log" 2>&1 &
    pids+=($!)
  done
  sleep 0.5
  exec 3>"$gate"
  exec 3>&-
  t0=$(date +%s%N)

  # The starts that lose end at once; give the slow ones, on a busy machine, up to 20 s.
  for _ in $(seq 1 200); do
    running=0
    for p in "${pids[@]}"; do alive $p && running=$((running + 1)); done
    [ $running -le 1 ] && break
    sleep 0.1
  done
  ended_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  survivor=
  survivors=0
  for s in "${!pids[@]}"; do
    if alive ${pids[$s]}; then survivors=$((survivors + 1)); survivor=$((s + 1)); fi
  done
  # Wait for the survivor's window, give it time to take the queued requests, then read the logs.
  win=
  if [ $survivors = 1 ]; then
    win=$(timeout 10 xdotool search --sync --name '^Ostrel v0.70$' 2>/dev/null | head -1 || true)
    sleep 2
  fi
  asked=$(cat "$dir"/start*.log | grep -c 'asked the running instance to come forward' || true)
  unreached=$(cat "$dir"/start*.log | grep -c 'could not reach the running instance' || true)
  received=0
  [ -n "$survivor" ] && received=$(grep -c 'come-forward request from another start' "$dir/start$survivor.log" || true)
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  focused=no
  [ -n "$win" ] && [ "$focus" = "$win" ] && focused=yes
  # The visible sign on its own: with another program's window laid over it, one more start must
  # bring the main window above that window and give it the focus.
  late=no
  if [ -n "$win" ]; then
    xmessage -name cover -geometry 1200x900+0+0 cover >/dev/null 2>&1 &
    cover=$!
    timeout 10 xdotool search --sync --onlyvisible --classname '^cover$' >/dev/null 2>&1 || true
    sleep 0.3
    covered=$(stacked_above cover "$win")
    timeout 20 "$run/ostrel" >"$dir/late.log" 2>&1 || true
    sleep 0.5
    [ "$covered" = yes ] && [ "$(stacked_above "$win" cover)" = yes ] &&
      [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] && late=yes
    kill $cover 2>/dev/null || true
    wait $cover 2>/dev/null || true
  fi
  others_ok=1
  for s in "${!pids[@]}"; do
    [ "$((s + 1))" = "$survivor" ] && continue
    wait ${pids[$s]} 2>/dev/null || { others_ok=0; echo "round $r: start $((s + 1)) ended with status $?"; }
  done
  total_forward=$((total_forward + received))
  echo "round $r (after a crash: $stale): running $survivors (start ${survivor:-none}); the other $((starts - 1)) ended within ${ended_ms} ms;" \
    "asked $asked, unreached $unreached, requests received $received; main window focused: $focused; one more start brings it above another window: $late"
  ok=1
  [ $survivors = 1 ] && [ -n "$win" ] && [ $others_ok = 1 ] || ok=0
  [ "$asked" = $((starts - 1)) ] && [ "$received" = $((starts - 1)) ] && [ "$late" = yes ] || ok=0
  [ $ok = 1 ] || failed_rounds=$((failed_rounds + 1))

  # End the survivor the way a user does, and make sure nothing is left for the next round.
  if [ -n "$win" ]; then xdotool mousemove --window $win 340 120 click 1 key ctrl+q 2>/dev/null || true; fi
  for _ in $(seq 1 100); do
    left=0
    for p in "${pids[@]}"; do alive $p && left=1; done
    [ $left = 0 ] && break
    sleep 0.1
  done
  for p in "${pids[@]}"; do alive $p && { echo "round $r: $p did not end on Ctrl+Q, killed"; kill -9 $p; }; wait $p 2>/dev/null || true; done
  pids=()
done
echo "rounds: $rounds of $starts starts; rounds failed: $failed_rounds; come-forward requests received: $total_forward of $((rounds * (starts - 1)))"
[ $failed_rounds = 0 ]
