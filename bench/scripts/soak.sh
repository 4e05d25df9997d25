#!/usr/bin/env bash
# A long session of a scripted user on the real program under Xvfb with the engine's silent sink,
# in a private copy of the run folder, logging the resident memory of the program (and of its
# renderer process) every minute. Meant for sanitizer builds (-DOSTREL_SANITIZE=ON, -DOSTREL_TSAN=ON):
# their reports land in the work folder's program.log.
# The user loads each demo game in turn and, mid-song, plays, goes to the next and previous song,
# pauses, stops, moves mixer sliders and switches channels off and on, opens the ROM Browser,
# searches, sorts, runs a rescan and closes it, switches WAV logging on and off around a song start,
# and switches between the built-in theme and the last theme folder.
# usage: bench/scripts/soak.sh [BUILD_DIR] [MINUTES]     (60 minutes by default)
# KEEP=1 keeps the work folder (program.log and memory.log); SHOTS=PREFIX saves screenshots of
# some steps as PREFIX-STEP.png, to check that the clicks land where they should; WRAP=COMMAND
# starts the program under a tool (heaptrack -o FILE, to see what holds memory).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
minutes=${2:-60}
[ -x "$build/run/ostrel" ] || { echo "no program at $build/run/ostrel: build first" >&2; exit 2; }

. "$root/bench/scripts/xvfb_common.sh"
need_x_tools

work=$(mktemp -d)
xpid=
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 $pid 2>/dev/null
  [ -n "$xpid" ] && kill $xpid 2>/dev/null
  if [ -n "${KEEP:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
start_xvfb 1600x1200

run=$work/run
cp -r "$build/run" "$run"
printf '[Load Window]\r\nSELECT:=ostrun\r\n' > "$run/ostrel.ini"
mkdir -m 700 "$work/rt"
# A TSan build reports races inside the system libraries it cannot see into: see tsan.supp.
export TSAN_OPTIONS="suppressions=$root/bench/scripts/tsan.supp ${TSAN_OPTIONS:-}"
# And the leak check of an ASan build at exit, of blocks a system library keeps: see lsan.supp.
export LSAN_OPTIONS="suppressions=$root/bench/scripts/lsan.supp ${LSAN_OPTIONS:-}"
XDG_RUNTIME_DIR=$work/rt M1_AUDIO=none ${WRAP:-} "$run/ostrel" >"$work/program.log" 2>&1 &
pid=$!
main=$(timeout 60 xdotool search --sync --name '^Ostrel v0.70$' | head -1) || { echo "no main window" >&2; exit 1; }
sleep 2

alive() { kill -0 $pid 2>/dev/null; }
random_below() { echo $(( $(od -An -N2 -tu2 /dev/urandom) % $1 )); }
# Resident memory in kB of the program and of its child processes, and what it is made of:
# private memory (the heap and the stacks), pages of files (libraries, fonts) and shared memory
# (the X server's shared images), so that a rise can be told from a leak; then the program's own
# process alone, as the renderer process comes and goes with the songs.
rss() {
  local p
  { cat /proc/$pid/status 2>/dev/null; echo "Children:"
    for p in $(pgrep -P $pid 2>/dev/null); do cat /proc/$p/status 2>/dev/null; done; } |
    awk '/^Children:/ { child = 1 } /^VmRSS:/ { t += $2; if (!child) m = $2 } /^RssAnon:/ { a += $2; if (!child) ma = $2 }
         /^RssFile:/ { f += $2 } /^RssShmem:/ { s += $2 }
         END { printf "%d %d %d %d %d %d\n", t, a, f, s, m, ma }'
}
key_main() { xdotool mousemove --window $main 340 120 click 1 key "$@" 2>/dev/null || true; }
# The transport strip of the main window at scale 1: record (WAV logging) at the left.
click_main() { xdotool mousemove --window $main $1 181 click 1 2>/dev/null || true; }
mixer_moves() {
  local mix; mix=$(xdotool search --name '^Mixer$' | head -1) || return 0
  for _ in 1 2 3; do
    local row=$(random_below 8) x=30
    [ "$(random_below 2)" = 1 ] && x=226
    xdotool mousemove --window $mix $x $((21 + 24 * row)) click --repeat $((1 + $(random_below 5))) 1 2>/dev/null || true
    # A channel's switch: off, and on again a moment later.
    xdotool mousemove --window $mix 17 $((17 + 24 * row)) click 1 sleep 0.3 click 1 2>/dev/null || true
  done
}
# The context menu's Theme submenu opens on the built-in theme; the demo's one theme folder is
# next: "Down Return" picks it, "Return" the built-in one.
theme_switch() {
  xdotool mousemove --window $main 300 110 click 3 sleep 0.7 key t sleep 0.7 key "$@" 2>/dev/null || true
  themes=$((themes + 1))
}
shot() { [ -n "${SHOTS:-}" ] && import -window root "$SHOTS-$1.png" 2>/dev/null || true; }
browser() {
  key_main o
  local b; b=$(timeout 10 xdotool search --sync --onlyvisible --name '^M1 ' | head -1) || return 0
  # Search, clear the search, sort by a column or two, rescan, then close or load.
  xdotool key BackSpace type --delay 50 'ost' 2>/dev/null || true
  sleep 0.5
  xdotool key Delete 2>/dev/null || true
  for _ in 1 2; do xdotool mousemove --window $b $((40 + 120 * $(random_below 4))) 12 click 1 2>/dev/null || true; sleep 0.3; done
  shot browser-sorted
  xdotool key alt+r 2>/dev/null || true
  sleep 3
  shot browser-rescanned
  xdotool key $1 2>/dev/null || true
}

start=$(date +%s)
echo "minute rss_kB anon_kB file_kB shmem_kB program_rss_kB program_anon_kB" > "$work/memory.log"
echo "0 $(rss)" >> "$work/memory.log"
next_log=$((start + 60))
game=0
themes=0
while alive && [ $(( $(date +%s) - start )) -lt $((minutes * 60)) ]; do
  # The next demo game: the n-th row of the browser's list, whatever order its last sort left,
  # so every game comes in turn.
  key_main o
  if timeout 10 xdotool search --sync --onlyvisible --name '^M1 ' >/dev/null; then
    keys=Home
    for ((i = 0; i < game % 4; i++)); do keys="$keys Down"; done
    xdotool key $keys Return 2>/dev/null || true
  fi
  game=$((game + 1))
  sleep 2
  key_main x; sleep 3
  key_main b; sleep 2
  mixer_moves
  key_main b; sleep 2
  key_main z; sleep 2
  key_main c; sleep 1
  key_main c; sleep 2
  # WAV logging: the record button arms it (and stops the song); the next song start writes a file
  # until the button is released.
  if [ $((game % 3)) = 0 ]; then click_main 17; sleep 1; key_main x; sleep 4; shot recording; click_main 17; sleep 1; fi
  if [ $((game % 4)) = 0 ]; then
    if [ $((themes % 2)) = 0 ]; then theme_switch Down Return; else theme_switch Return; fi
    sleep 1; shot theme
  fi
  mixer_moves
  key_main v; sleep 1
  key_main x; sleep 2
  [ $((game % 2)) = 0 ] && browser Escape
  if [ "$(date +%s)" -ge $next_log ]; then
    echo "$(( ($(date +%s) - start) / 60 )) $(rss)" >> "$work/memory.log"
    next_log=$((next_log + 60))
  fi
done
alive || { echo "the program ended during the soak" >&2; tail -n 30 "$work/program.log"; exit 1; }
echo "$(( ($(date +%s) - start) / 60 )) $(rss)" >> "$work/memory.log"
key_main ctrl+q
for _ in $(seq 1 200); do alive || break; sleep 0.1; done
alive && { echo "the program did not end on Ctrl+Q" >&2; exit 1; }
wait $pid 2>/dev/null || status=$?
pid=
cat "$work/memory.log"
# Minute 0 is the program with nothing loaded; from minute 1 on a game has been loaded and played,
# so the growth that tells of a leak is the one from minute 1.
awk 'NR == 2 { t = $2; a = $3; f = $4; s = $5; m = $6; ma = $7 } NR == 3 { m1 = $6; ma1 = $7 }
     { T = $2; A = $3; F = $4; S = $5; M = $6; MA = $7 }
     END { printf "resident memory: %d kB at the start, %d kB at the end, %+d kB (private %+d, files %+d, shared %+d)\n", t, T, T - t, A - a, F - f, S - s
           printf "the program alone: %d kB at the start, %d kB at the end, %+d kB (private %+d)\n", m, M, M - m, MA - ma
           printf "the program alone from minute 1 (a game loaded): %d kB, %+d kB to the end (private %+d)\n", m1, M - m1, MA - ma1 }' "$work/memory.log"
echo "games loaded: $game; theme switches: $themes; WAV files written: $(find "$run" -name '*.wav' | wc -l)"
echo "exit status: ${status:-0}; sanitizer reports: $(grep -c -E '^(==[0-9]+==ERROR|WARNING: ThreadSanitizer|SUMMARY:)|runtime error:' "$work/program.log" || true)"
