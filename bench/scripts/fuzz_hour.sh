#!/usr/bin/env bash
# A long run of fuzz targets, one after the other, each from its seeds and with its dictionary,
# keeping what it finds in a corpus folder of its own, so a later run goes on from there.
# Prints one line a target: run time, CPU time, runs, runs a second, coverage (cov:) and features (ft:) at
# the start and the end, the corpus size, peak memory, and what it found (nothing, or the
# artifacts' names; the log is kept beside the corpus). The same lines are added to
# results.txt in the corpora folder, so the figures of runs that outlive a terminal are kept.
# usage: bench/scripts/fuzz_hour.sh [FUZZ_BUILD_DIR] [SECONDS] TARGET...
#        (build-fuzz, 3600 seconds); CORPORA=DIR (~/.cache/ostrel-fuzz by default)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
fuzz_build=${1:-$root/build-fuzz}
seconds=${2:-3600}
shift $(( $# > 2 ? 2 : $# ))
[ $# -gt 0 ] || { echo "usage: $0 [FUZZ_BUILD_DIR] [SECONDS] TARGET..." >&2; exit 2; }
corpora=${CORPORA:-$HOME/.cache/ostrel-fuzz}

for name in "$@"; do
  target=$fuzz_build/fuzz/$name
  [ -x "$target" ] || { echo "$name: no such target in $fuzz_build/fuzz" >&2; continue; }
  dir=$corpora/$name
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$dir/artifacts/" "$dir/corpus")
  [ -d "$fuzz_build/fuzz/seeds/$name" ] && args+=("$fuzz_build/fuzz/seeds/$name")
  [ -f "$fuzz_build/fuzz/dicts/$name.dict" ] && args=(-dict="$fuzz_build/fuzz/dicts/$name.dict" "${args[@]}")
  log=$dir/$(date -u +%Y%m%dT%H%M%S).log
  started=$(date -u "+%F %H:%M:%S")
  # The targets that write files do so under TMPDIR; whatever they leave behind is a fault too.
  # The CPU time it got (user + system): on a busy machine an hour's run gets less than an hour.
  TIMEFORMAT='%U %S'
  { time TMPDIR=$dir/tmp "$target" "${args[@]}" >"$log" 2>&1; } 2>"$dir/cpu" && status=0 || status=$?
  cpu=$(awk '{ printf "%d", $1 + $2 }' "$dir/cpu")
  first=$(grep -m 1 -o 'INITED cov: [0-9]* ft: [0-9]*' "$log" | awk '{ print $3 "/" $5 }')
  last=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 | awk '{ print $2 "/" $4 }')
  runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
  secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{ print $5 }')
  rss=$(awk '/^stat::peak_rss_mb:/ { print $2 }' "$log")
  found=$(ls "$dir/artifacts" | tr '\n' ' ')
  left=$(find "$dir/tmp" -mindepth 1 | wc -l)
  printf '%s from %s UTC: %s s (%s s of CPU), %s runs (%s a second), cov/ft %s -> %s, corpus %s, peak %s MB, exit %s, found: %s, left in TMPDIR: %s\n' \
    "$name" "$started" "${secs:-?}" "${cpu:-?}" "${runs:-?}" "$(( ${runs:-0} / ${secs:-1} ))" "${first:-?}" "${last:-?}" \
    "$(ls "$dir/corpus" | wc -l)" "${rss:-?}" "$status" "${found:-nothing}" "$left" | tee -a "$corpora/results.txt"
done
