#!/usr/bin/env bash
# Groups the ThreadSanitizer reports of a log by where they touch our own code: for each report,
# the first frame in our sources (src/, m1core/) of each of its two accesses and the names of the
# threads involved, then counts the reports of each group, most frequent first.
# usage: bench/scripts/tsan_triage.sh PROGRAM_LOG
set -eu
[ -r "${1:-}" ] || { echo "usage: $0 PROGRAM_LOG" >&2; exit 2; }
awk '
  function flush() {
    if (!inside) return
    key = kind " | " (a == "" ? "(no frame of ours)" : a) " <-> " (b == "" ? "(no frame of ours)" : b) " | " threads
    count[key]++
    inside = 0
  }
  /^WARNING: ThreadSanitizer:/ { flush(); inside = 1; kind = $0; sub(/^WARNING: ThreadSanitizer: /, "", kind); sub(/ \(pid=.*/, "", kind)
                                 access = 0; a = ""; b = ""; threads = ""; next }
  !inside { next }
  /^  (Read|Write|Atomic|Previous|Mutex)/ { access++; ours = ""; next }
  /^  (Location|Thread|Mutex) / { if (access < 10) access = 10
                                  if ($0 ~ /^  Thread T[0-9]+/) { t = $0; sub(/^  Thread /, "", t); sub(/ \(tid.*/, "", t); threads = threads t " " } }
  /^    #[0-9]+ / && access >= 1 && access <= 2 && ours == "" && ($0 ~ / \.\.\/(src|m1core)\//) {
    ours = $0; sub(/ \([^()]*\)$/, "", ours); sub(/.* \.\.\//, "", ours)
    if (access == 1) a = ours; else b = ours
  }
  /^SUMMARY:/ { flush() }
  END { flush(); for (k in count) printf "%5d  %s\n", count[k], k }
' "$1" | sort -rn
