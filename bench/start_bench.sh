#!/usr/bin/env bash
# Start-up: from starting sonolift to its first painted window, against a
# minimal Qt window of the same size, both under a private Xvfb with openbox.
# Each program ends once it has painted (sonolift: SONOLIFT_QUIT_AFTER_FIRST_PAINT).
# Prints the medians of RUNS alternating runs and their ratio; then the same for
# sonolift with its show transition turned on (SONOLIFT_SHOW_TRANSITION=1), less
# the transition's own 400 ms, against the same minimal window.
# Usage: bench/start_bench.sh [RUNS] [BIN_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
bin=${2:-build/bin}
[ -x "$bin/sonolift" ] && [ -x "$bin/minimal_window" ] || scripts/build.sh >/dev/null
work=$(mktemp -d)
. tests/e2e/xsession.sh
export QT_QPA_PLATFORM=xcb SONOLIFT_INI="$work/strings.ini"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run() { local t0; t0=$(now); "$@" >/dev/null 2>&1; echo $(( ($(now) - t0) / 1000 )); }

# One run of each first, unmeasured: fonts and libraries in the page cache.
SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 "$bin/sonolift" >/dev/null 2>&1
"$bin/minimal_window" >/dev/null 2>&1
ours=() plain=() faded=()
for _ in $(seq "$runs"); do
  ours+=("$(SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 run "$bin/sonolift")")
  plain+=("$(run "$bin/minimal_window")")
  faded+=("$(SONOLIFT_SHOW_TRANSITION=1 SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 run "$bin/sonolift")")
done
a=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${plain[@]}" | median)
echo "sonolift to first paint: ${a} us (median of $runs)"
echo "minimal Qt window:       ${b} us"
awk -v a="$a" -v b="$b" 'BEGIN {printf "ratio: %.2f\n", a / b}'
c=$(printf '%s\n' "${faded[@]}" | median)
echo "with the show transition: ${c} us, less its 400 ms: $((c - 400000)) us"
awk -v c="$c" -v b="$b" 'BEGIN {printf "ratio, the transition time taken off: %.2f\n", (c - 400000) / b}'
