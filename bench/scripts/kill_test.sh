#!/usr/bin/env bash
# Kills the real program while it saves, over and over, and checks that no file it keeps is ever
# cut off: runs it under Xvfb with the engine's silent sink in a private copy of the run folder,
# drives a user who makes it save (loads a demo game, moves a mixer slider, loads another game so
# the first one's mixer file is written, moves a slider again, quits with Ctrl+Q so the settings,
# the ROM status and the mixer file are written), and SIGKILLs it at a random moment.
# After every kill each of ostrel.ini, romstatus.ini and m1cfg/*.cfg must be the complete file it
# was before or a complete new one, and the saves' temporary files of dead processes must not pile
# up (the next start sweeps them).
# Two in five runs are killed at a random moment anywhere in the run, one in five at a random moment
# just after the second load, one in five after Ctrl+Q as soon as the temporary file of one of the
# saves (the first, second or third, at random) shows up. The process is stopped before it is
# killed, so the temporary files seen at that moment tell whether the kill landed inside a save.
# The last one in five checks that a kill loses at most the last few seconds: the user also moves
# the Track List window to a random place and switches the first mixer channel of the loaded game
# on or off, waits 5 s and the program is killed; then the settings file must hold the window's
# place and the game last loaded, the ROM status file one more play for each load of the run, and
# the game's mixer file the switch's new state.
# usage: bench/scripts/kill_test.sh [BUILD_DIR] [KILLS]     (KILLS defaults to 1000; runs that end
# by themselves before their kill moment do not count)
# KEEP=1 keeps the work folder (its log lists every kill); MODE=0..4 makes every run of one kind.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
kills=${2:-1000}
[ -x "$build/run/ostrel" ] || { echo "no program at $build/run/ostrel: build first" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed for the file checks" >&2; exit 2; }

. "$root/bench/scripts/xvfb_common.sh"
need_x_tools

work=$(mktemp -d)
loads=0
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
# Start on the first demo game; the browser's Up and Down then pick the next loads.
printf '[Load Window]\r\nSELECT:=ostrun\r\n' > "$run/ostrel.ini"
mkdir -m 700 "$work/rt"
log=$work/kills.log

# check FILE...: every file must be complete. A settings file has as many keys as the clean run's and
# ends with the last one, a ROM status file has the clean run's games in its order, a mixer file
# ends with its closing tag; each ends with its line break.
check_files() {
  python3 - "$@" <<'EOF'
import os, re, sys
bad = []
for path in sys.argv[1:]:
    name = os.path.basename(path)
    data = open(path, 'rb').read()
    if name == 'ostrel.ini':
        lines = data.split(b'\r\n')
        keys = [l.split(b':=')[0] for l in lines if b':=' in l]
        ok = (data.startswith(b'# OstrelM1 settings\r\n') and data.endswith(b'\r\n') and len(keys) == int(os.environ['SETTINGS_KEYS'])
              and keys[0] == b'VERSION' and re.match(rb'ALLOW_MULTI_INSTANCE:=(ON|OFF)$', lines[-2]) is not None)
    elif name == 'romstatus.ini':
        games = re.findall(rb'^(\w+):=\d+\r$', data, re.M)
        ok = data.startswith(b'// Rom Status for OstrelM1\r\n') and data.endswith(b'\r\n') and \
            games == os.environ['ROMSTATUS_GAMES'].encode().split()
    elif name.endswith('.cfg'):
        streams = re.findall(rb'<stream number="\d+" channel="\d+" name="[^"]*" (?:volume="\d+" )?enabled="(?:yes|no)" />\r\n', data)
        ok = (data.startswith(b'\xef\xbb\xbf<?xml version="1.0"?>\r\n') and data.endswith(b'</m1config>\r\n')
              and len(streams) == data.count(b'<stream') and len(streams) > 0)
    else:
        continue
    if not ok:
        bad.append(path)
print(' '.join(bad))
EOF
}

# Every file the program keeps, with a checksum, one per line.
snapshot() {
  (cd "$run" && for f in ostrel.ini romstatus.ini m1cfg/*.cfg; do [ -f "$f" ] && echo "$f $(md5sum < "$f" | cut -c1-32)"; done) 2>/dev/null | sort || true
}
# kept_state DIR: what a kill five seconds after the user's changes must find, from the files in DIR
# (the run folder, or the copy of its files taken before the run): "LIST_X LIST_Y SELECT plays" and
# for each mixer file "set:channel-0-on" (1 or 0; a set without a file has it on).
kept_state() {
  python3 - "$1" <<'EOF2'
import os, re, sys
d = sys.argv[1]
def read(name):
    try:
        return open(os.path.join(d, name), 'rb').read()
    except OSError:
        return b''
ini = read('ostrel.ini')
def key(k):
    m = re.search(rb'^' + k + rb':=(.*?)\r?$', ini, re.M)
    return m.group(1).decode('utf-8', 'replace') if m else '-'
plays = sum(int(v) // 10 for v in re.findall(rb'^\w+:=(\d+)\r?$', read('romstatus.ini'), re.M))
out = [key(b'LIST_X'), key(b'LIST_Y'), key(b'SELECT') or '-', str(plays)]
folder = os.path.join(d, 'm1cfg')
for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
    if name.endswith('.cfg') and name != 'default.cfg':
        data = read(os.path.join('m1cfg', name))
        off = re.search(rb'<stream number="0" channel="0" [^>]*enabled="no"', data) is not None
        out.append('%s:%d' % (name[:-4], 0 if off else 1))
print(' '.join(out))
EOF2
}
# channel_on STATE SET: the first channel's switch of SET in a kept_state line.
channel_on() {
  local w
  for w in $1; do case $w in "$2":[01]) echo "${w##*:}"; return ;; esac; done
  echo 1
}

temporaries() { (cd "$run" && ls -a . m1cfg 2>/dev/null | grep -E '^\..+\.[0-9]+\.saving$') || true; }

win() { xdotool search --name "$1" 2>/dev/null | head -1; }
# Running and not yet a zombie; without a fork, as the watch below calls it often.
alive() {
  local _p _c state
  { read -r _p _c state _ < /proc/$pid/stat; } 2>/dev/null || return 1
  [ "$state" != Z ]
}
# A random number below $1 from two bytes of the system's random source.
random_below() { echo $(( $(od -An -N2 -tu2 /dev/urandom) % $1 )); }
pause_ms() { sleep "$(printf '0.%03d' $(( $1 % 1000 )))"; }

# kill_now: stops the program, notes the temporary files of this moment and kills it.
inside=0
kill_now() {
  [ $killed = 0 ] && alive || return 0
  kill -STOP $pid 2>/dev/null || return 0
  local t; t=$(temporaries | grep -F ".$pid.saving" | tr '\n' ' ' || true)
  children=$(pgrep -P $pid 2>/dev/null | tr '\n' ' ' || true)
  kill -KILL $pid 2>/dev/null || true
  killed=1
  if [ -n "$t" ]; then inside=$((inside + 1)); during="$t"; fi
}

# watch_saves N: after Ctrl+Q, kills the program as soon as the temporary file of its save number
# N + 1 is seen, or lets it end.
watch_saves() {
  local want=$1 n f
  local -A seen=()
  shopt -s nullglob
  for ((n = 0; n < 200000; n++)); do
    for f in "$run"/.*."$pid".saving "$run"/m1cfg/.*."$pid".saving; do seen[$f]=1; done
    if (( ${#seen[@]} > want )); then kill_now; break; fi
    if (( n % 10 == 0 )); then alive || break; fi
  done
  shopt -u nullglob
}

# The user's steps, each only while the program is still there.
click_slider() {
  local mix; mix=$(win '^Mixer$'); [ -n "$mix" ] || return 0
  # Left of the handle lowers the level by one step, right of it raises it.
  local x=30; [ "$(random_below 2)" = 1 ] && x=226
  local row=$(random_below 3)
  xdotool mousemove --window $mix $x $((21 + 24 * row)) click --repeat $((1 + $(random_below 4))) 1 2>/dev/null || true
}
load_game() {
  local main; main=$(win '^Ostrel v0.70$'); [ -n "$main" ] || return 0
  xdotool mousemove --window $main 340 120 click 1 key o 2>/dev/null || true
  timeout 3 xdotool search --sync --onlyvisible --name '^M1 ' >/dev/null 2>&1 || return 0
  local k=Down; [ "$(random_below 2)" = 1 ] && k=Up
  xdotool key $k 2>/dev/null || true
  sleep 0.2
  alive || return 0
  xdotool key Return 2>/dev/null || true
  loads=$((loads + 1))
}
# The changes whose keeping the last kind of run checks: the Track List to x y, and the first
# mixer channel switched.
move_and_switch() {
  local list mix
  list=$(win '^Track List$'); mix=$(win '^Mixer$')
  [ -n "$list" ] && xdotool windowmove $list $1 $2 2>/dev/null
  [ -n "$mix" ] && xdotool mousemove --window $mix 18 17 click 1 2>/dev/null
  [ -n "$list" ] && [ -n "$mix" ]
}

# A clean run first: every file is then complete before the first kill, and the settings file
# shows how many keys a complete one has.
XDG_RUNTIME_DIR=$work/rt M1_AUDIO=none "$run/ostrel" >>"$work/program.log" 2>&1 &
pid=$!
killed=0
timeout 10 xdotool search --sync --name '^Ostrel v0.70$' >/dev/null 2>&1 || { echo "the program did not show its window" >&2; exit 1; }
sleep 0.5; load_game; sleep 0.5; click_slider; load_game; sleep 0.5; click_slider
main=$(win '^Ostrel v0.70$'); xdotool mousemove --window $main 340 120 click 1 key ctrl+q
for _ in $(seq 1 100); do alive || break; sleep 0.05; done
alive && { echo "the program did not end on Ctrl+Q" >&2; exit 1; }
wait $pid 2>/dev/null || true
export SETTINGS_KEYS=$(grep -c ':=' "$run/ostrel.ini")
export ROMSTATUS_GAMES="$(grep -o '^[^/][^:]*:=' "$run/romstatus.ini" | sed 's/:=$//' | tr '\n' ' ')"
reference=$(cd "$run" && ls ostrel.ini romstatus.ini m1cfg/*.cfg 2>/dev/null | sed "s|^|$run/|")
[ -z "$(check_files $reference)" ] || { echo "the clean run's files do not pass the check: $(check_files $reference)" >&2; exit 1; }
echo "clean run: $(echo $reference | wc -w) files, settings with $SETTINGS_KEYS keys"

kills_done=0 exits=0 no_window=0 piled=0 broken=0 lost=0 renderer_left=0 deleted=0 changed=0
kept_runs=0 kept_lost=0 kept_skipped=0
echo "kill test: $kills kills of $build/run/ostrel on $disp (work folder $work)"
i=0
while (( kills_done < kills )); do
  i=$((i + 1))
  before=$(snapshot)
  leftover_before=$(temporaries | tr '\n' ' ')
  killed=0 during= children= loads=0 keptnote= game= at=
  # 0, 1: anywhere; 2: just after the second load; 3: inside a save at exit; 4: 5 s after changes
  mode=${MODE:-$(random_below 5)}
  if [ "$mode" = 4 ]; then
    rm -rf "$work/before"; mkdir -p "$work/before"
    (cd "$run" && cp -r ostrel.ini romstatus.ini m1cfg "$work/before/" 2>/dev/null) || true
  fi
  XDG_RUNTIME_DIR=$work/rt M1_AUDIO=none "$run/ostrel" >>"$work/program.log" 2>&1 &
  pid=$!
  if [ "$mode" -le 1 ]; then
    ( pause_ms $(random_below 1000); sleep $(random_below 3); kill -STOP $pid 2>/dev/null; echo stop ) > "$work/killer" &
    killer=$!
  else
    killer=
  fi
  # The stopped program is killed here, on this side, so the notes stay in this shell.
  step() {
    if [ -n "$killer" ] && [ -s "$work/killer" ]; then kill_now; fi
    [ $killed = 0 ] && alive
  }
  appeared=0
  if timeout 5 xdotool search --sync --name '^Ostrel v0.70$' >/dev/null 2>&1; then appeared=1; fi
  step && sleep 0.3
  step && load_game
  step && sleep 0.4
  step && click_slider
  step && load_game
  if [ "$mode" = 2 ]; then pause_ms $(random_below 80); step && kill_now; fi
  step && sleep 0.4
  step && click_slider
  if [ "$mode" = 4 ] && step; then
    # Until the settings are kept, which game the loads ended on is not known outside the program.
    sleep 5
    step && game=$(kept_state "$run" | cut -d' ' -f3)
    x=$((700 + $(random_below 500))) y=$((500 + $(random_below 400)))
    if step && move_and_switch $x $y; then
      sleep 5
      # Where the window is now: a place near another window's edge snaps to it.
      at=$(xdotool getwindowgeometry "$(win '^Track List$')" 2>/dev/null |
        sed -n 's/.*Position: \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\).*/\1 \2/p')
      step && kill_now
      if [ $killed = 1 ] && [ -n "$during" ]; then
        kept_skipped=$((kept_skipped + 1)) # killed inside a save: that is the other runs' business
      elif [ $killed = 1 ]; then
        kept_runs=$((kept_runs + 1))
        was=$(kept_state "$work/before"); now=$(kept_state "$run")
        set -- $was; plays_before=$4
        set -- $now
        [ "$1 $2" = "$at" ] || keptnote="$keptnote settings: LIST_X/Y $1 $2, the window at $at (moved to $x $y);"
        [ "$3" = "$game" ] || keptnote="$keptnote settings: SELECT $3, $game loaded;"
        [ "$4" = $((plays_before + loads)) ] || keptnote="$keptnote ROM status: $4 plays, $plays_before + $loads loads;"
        if [ "$(channel_on "$now" "$game")" = "$(channel_on "$was" "$game")" ]; then
          keptnote="$keptnote mixer: $game channel 0 still $(channel_on "$now" "$game");"
        fi
        if [ -n "$keptnote" ]; then kept_lost=$((kept_lost + 1)); fi
      fi
    else
      kept_skipped=$((kept_skipped + 1))
    fi
  fi
  if step; then
    main=$(win '^Ostrel v0.70$')
    if [ "$mode" = 3 ]; then
      # The saves follow the key within milliseconds: the watch starts while the key is sent.
      want=$(random_below 3)
      [ -n "$main" ] && { xdotool mousemove --window $main 340 120 click 1 key ctrl+q 2>/dev/null & }
      watch_saves $want
    else
      [ -n "$main" ] && xdotool mousemove --window $main 340 120 click 1 key ctrl+q 2>/dev/null || true
    fi
  fi
  # Whatever is left: the killer's moment, or the program ending by itself.
  for _ in $(seq 1 100); do step || break; sleep 0.05; done
  if alive; then kill_now; fi
  [ -n "$killer" ] && { kill $killer 2>/dev/null || true; wait $killer 2>/dev/null || true; }
  wait $pid 2>/dev/null || true
  [ $killed = 1 ] && kills_done=$((kills_done + 1)) || exits=$((exits + 1))
  [ $appeared = 1 ] || no_window=$((no_window + 1))

  # Every file: unchanged, or complete; a file may only disappear as a mixer file going back to
  # all defaults.
  after=$(snapshot)
  files=$(cd "$run" && ls ostrel.ini romstatus.ini m1cfg/*.cfg 2>/dev/null | sed "s|^|$run/|" || true)
  incomplete=$(check_files $files)
  note=
  if [ -n "$incomplete" ]; then broken=$((broken + 1)); note="$note INCOMPLETE: $incomplete"; fi
  while read -r f sum; do
    [ -n "$f" ] || continue
    if [ ! -f "$run/$f" ]; then
      case $f in m1cfg/*) deleted=$((deleted + 1)); note="$note deleted: $f" ;; *) lost=$((lost + 1)); note="$note LOST: $f" ;; esac
    fi
  done <<< "$before"
  [ "$before" = "$after" ] || changed=$((changed + 1))
  # The sweep at start: once the window was up, no temporary file of an earlier process may remain.
  if [ $appeared = 1 ]; then
    stale=$(temporaries | grep -v -F ".$pid.saving" | tr '\n' ' ' || true)
    if [ -n "$stale" ]; then piled=$((piled + 1)); note="$note PILED UP: $stale"; fi
  fi
  # The renderer notices its engine gone at its next read; give it a few seconds on a busy machine.
  for c in $children; do
    for _ in $(seq 1 50); do
      kill -0 $c 2>/dev/null && [ "$(cut -d' ' -f3 /proc/$c/stat 2>/dev/null)" != Z ] || break
      sleep 0.1
    done
    if kill -0 $c 2>/dev/null && [ "$(cut -d' ' -f3 /proc/$c/stat 2>/dev/null)" != Z ]; then
      renderer_left=$((renderer_left + 1)); note="$note CHILD LEFT RUNNING: $c"; kill -9 $c 2>/dev/null || true
    fi
  done
  [ -n "$keptnote" ] && note="$note LOST AFTER 5 S:$keptnote"
  echo "$i mode=$mode killed=$killed window=$appeared inside-save=[${during}] leftovers-before=[${leftover_before}]$note" >> "$log"
  if [ -n "$note" ] && [ "${note#* deleted: }" = "$note" ]; then echo "kill $i:$note"; fi
  if (( i % 50 == 0 )); then echo "  $i runs: $kills_done killed, $inside inside a save, $broken with an incomplete file"; fi
done

# A last start and a clean quit sweep what the last kill left.
pid=
XDG_RUNTIME_DIR=$work/rt M1_AUDIO=none "$run/ostrel" >>"$work/program.log" 2>&1 &
pid=$!
timeout 5 xdotool search --sync --name '^Ostrel v0.70$' >/dev/null 2>&1 || true
sleep 0.5
main=$(win '^Ostrel v0.70$'); [ -n "$main" ] && xdotool mousemove --window $main 340 120 click 1 key ctrl+q 2>/dev/null || true
for _ in $(seq 1 100); do alive || break; sleep 0.05; done
alive && kill -9 $pid
wait $pid 2>/dev/null || true
pid=
final=$(temporaries | tr '\n' ' ')

echo "runs: $i; killed: $kills_done; ended by themselves before the kill: $exits; window never shown: $no_window"
echo "kills inside a save (a temporary file of the killed process present): $inside"
echo "runs that changed a file: $changed; mixer files removed (levels back at default): $deleted"
echo "incomplete files: $broken; files lost: $lost; temporary files left after a start: $piled; children left running: $renderer_left"
echo "temporary files after the final clean run: ${final:-none}"
echo "kills 5 s after the user's changes: $kept_runs checked, $kept_lost with a change missing from a file ($kept_skipped not checked: a step failed or the kill fell inside a save)"
[ $broken = 0 ] && [ $lost = 0 ] && [ $piled = 0 ] && [ $renderer_left = 0 ] && [ -z "$final" ] && [ $kept_lost = 0 ]
