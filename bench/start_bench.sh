#!/usr/bin/env bash
# Start-up: from starting sonolift to its first painted window, against plain Qt
# windows of the same size, all under a private Xvfb with openbox. Each program ends
# once it has painted (sonolift: SONOLIFT_QUIT_AFTER_FIRST_PAINT), stamping the time
# its first paint was done (SONOLIFT_FIRST_PAINT_STAMP); the time to the end of the
# process, its teardown included, is printed beside it. The references:
#   text window     a label, a three-column tree widget and six push buttons
#                   (bench/text_window.cpp): the figure to compare with;
#   minimal window  an empty window (bench/minimal_window.cpp).
# Runs alternate; prints the medians of RUNS runs of wall time and of peak memory
# (maximum resident set) and their ratios; then sonolift with its show transition
# turned on (SONOLIFT_SHOW_TRANSITION=1), less the transition's own 400 ms.
# Usage: bench/start_bench.sh [RUNS] [BIN_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
bin=${2:-build/bin}
for program in sonolift text_window minimal_window; do
  [ -x "$bin/$program" ] || { scripts/build.sh >/dev/null; break; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time) for the peak memory"; exit 1; }
work=$(mktemp -d)
. tests/e2e/xsession.sh
export QT_QPA_PLATFORM=xcb SONOLIFT_INI="$work/strings.ini"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# One run: "wall_us peak_kib paint_us": to the end of the process, and to the end of the first paint as
# the program stamps it (SONOLIFT_FIRST_PAINT_STAMP).
run() {
  local t0 t1
  rm -f "$work/stamp"
  t0=$(now)
  SONOLIFT_FIRST_PAINT_STAMP="$work/stamp" /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$(( (t1 - t0) / 1000 )) $(tail -n 1 "$work/rss") $(( $(cat "$work/stamp") - t0 / 1000 ))"
}

# One run of each first, unmeasured: fonts and libraries in the page cache.
SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 "$bin/sonolift" >/dev/null 2>&1
"$bin/text_window" >/dev/null 2>&1
"$bin/minimal_window" >/dev/null 2>&1
ours=() text=() plain=() faded=()
for _ in $(seq "$runs"); do
  ours+=("$(SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 run "$bin/sonolift")")
  text+=("$(run "$bin/text_window")")
  plain+=("$(run "$bin/minimal_window")")
  faded+=("$(SONOLIFT_SHOW_TRANSITION=1 SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 run "$bin/sonolift")")
done
wall() { printf '%s\n' "$@" | cut -d' ' -f1 | median; }
peak() { printf '%s\n' "$@" | cut -d' ' -f2 | median; }
painted() { printf '%s\n' "$@" | cut -d' ' -f3 | median; }
a=$(wall "${ours[@]}") am=$(peak "${ours[@]}") ap=$(painted "${ours[@]}")
t=$(wall "${text[@]}") tm=$(peak "${text[@]}") tp=$(painted "${text[@]}")
b=$(wall "${plain[@]}") bm=$(peak "${plain[@]}") bp=$(painted "${plain[@]}")
mib() { awk -v k="$1" 'BEGIN {printf "%.1f MiB", k / 1024}'; }
echo "sonolift to first paint: ${ap} us, to its end ${a} us, peak memory $(mib "$am") (medians of $runs)"
echo "plain Qt text window:    ${tp} us, to its end ${t} us, peak memory $(mib "$tm")"
echo "minimal Qt window:       ${bp} us, to its end ${b} us, peak memory $(mib "$bm")"
awk -v p="$ap" -v tp="$tp" -v a="$a" -v t="$t" -v am="$am" -v tm="$tm" \
  'BEGIN {printf "ratio to the text window: %.2f to first paint, %.2f to the end, %.2f peak memory\n", p / tp, a / t, am / tm}'
awk -v p="$ap" -v bp="$bp" -v a="$a" -v b="$b" -v am="$am" -v bm="$bm" \
  'BEGIN {printf "ratio to the minimal window: %.2f to first paint, %.2f to the end, %.2f peak memory\n", p / bp, a / b, am / bm}'
c=$(painted "${faded[@]}")
echo "with the show transition: ${c} us to first paint, less its 400 ms: $((c - 400000)) us"
awk -v c="$c" -v t="$tp" 'BEGIN {printf "ratio to the text window, the transition time taken off: %.2f\n", (c - 400000) / t}'
