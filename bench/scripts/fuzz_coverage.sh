#!/usr/bin/env bash
# What the seeds and dictionaries are worth: runs each fuzz target for the same time twice, once
# from an empty corpus without a dictionary and once from its seeds with its dictionary, one run at
# a time, and prints libFuzzer's coverage figure (cov:) and feature count (ft:) at the end of each.
# usage: bench/scripts/fuzz_coverage.sh [FUZZ_BUILD_DIR] [SECONDS] [TARGET...]
#        (build-fuzz, 60 seconds, every target of the smoke run)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
fuzz_build=${1:-$root/build-fuzz}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
[ -d "$fuzz_build/fuzz" ] || { echo "no fuzz targets in $fuzz_build/fuzz: build fuzz_all first" >&2; exit 2; }
targets=("$@")
if [ ${#targets[@]} = 0 ]; then
  for t in "$fuzz_build"/fuzz/*; do [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# run NAME LOG ARGS...: the cov: and ft: figures of the run's last status line.
run() {
  local name=$1 log=$2; shift 2
  "$fuzz_build/fuzz/$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -artifact_prefix="$work/$name-" "$@" >"$log" 2>&1 || true
  grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 | awk '{ print $2, $4 }'
}
printf '%-24s %14s %14s\n' target "empty cov/ft" "seeded cov/ft"
for name in "${targets[@]}"; do
  mkdir -p "$work/$name-empty" "$work/$name-seeded"
  read -r cov0 ft0 < <(run "$name" "$work/$name-empty.log" "$work/$name-empty") || true
  args=("$work/$name-seeded")
  [ -d "$fuzz_build/fuzz/seeds/$name" ] && args+=("$fuzz_build/fuzz/seeds/$name")
  [ -f "$fuzz_build/fuzz/dicts/$name.dict" ] && args=(-dict="$fuzz_build/fuzz/dicts/$name.dict" "${args[@]}")
  read -r cov1 ft1 < <(run "$name" "$work/$name-seeded.log" "${args[@]}") || true
  printf '%-24s %14s %14s\n' "$name" "${cov0:-?}/${ft0:-?}" "${cov1:-?}/${ft1:-?}"
  for log in "$work/$name-empty.log" "$work/$name-seeded.log"; do
    grep -q -E 'ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: ' "$log" &&
      { echo "  $(basename "$log" .log): a fault was found:"; grep -m 3 -E 'ERROR|runtime error|SUMMARY' "$log" | sed 's/^/    /'; }
  done
done
