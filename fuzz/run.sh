#!/usr/bin/env bash
# Builds every fuzzer (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for SECONDS from a small generated seed corpus; prints one line
# per fuzzer: runs, crashes, time-outs, leaks, and where the findings are.
#   fuzz/run.sh [--parallel] SECONDS [FUZZER...]   (default: all of them, one after another;
#                                                    --parallel runs them side by side)
# An input that takes more than a second counts as a time-out. Findings and the grown
# corpora stay in build-fuzz/findings/ and build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."

parallel=no
if [ "${1:-}" = "--parallel" ]; then parallel=yes; shift; fi
seconds=${1:?usage: fuzz/run.sh [--parallel] SECONDS [FUZZER...]}
shift
all=(fuzz_skin_file fuzz_theme_stream fuzz_pe_resources fuzz_bitmap_record fuzz_workflow)
fuzzers=("$@")
((${#fuzzers[@]})) || fuzzers=("${all[@]}")

scripts/setup.sh
scripts/build.sh >/dev/null  # the seeds come from the themes and the theme tool of the normal build
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "run.sh: installing clang and its runtime"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

dir=build-fuzz
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONOLIFT_FUZZ=ON -DSONOLIFT_TESTS=OFF -DSONOLIFT_BENCH=OFF
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
command -v ninja >/dev/null && args+=(-G Ninja)
command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
exec 9>/tmp/sonolift-build.lock
flock 9
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${fuzzers[@]}"
exec 9>&-

python3 fuzz/make_seeds.py build "$dir/seeds"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
campaign() {
  local f=$1
  local corpus="$dir/corpus/$f" findings="$dir/findings/$f" log="$dir/findings/$f.log"
  mkdir -p "$corpus" "$findings"
  [ -d "$dir/seeds/$f" ] && cp -n "$dir/seeds/$f"/* "$corpus"/ 2>/dev/null || true
  # -fork keeps the campaign going past a finding, so every kind of fault is counted. The
  # outer bound ends a campaign whose job hangs in libFuzzer itself (its time-out handler
  # can deadlock in the sanitizer's allocator when the alarm lands inside malloc).
  timeout --kill-after=10 $((seconds + 60)) "$dir/bin/$f" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -timeout=1 -rss_limit_mb=4096 -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" >"$log" 2>&1 || true
  local runs crashes timeouts leaks ooms
  runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
  crashes=$(find "$findings" -name 'crash-*' | wc -l)
  timeouts=$(find "$findings" -name 'timeout-*' -o -name 'slow-unit-*' | wc -l)
  leaks=$(find "$findings" -name 'leak-*' | wc -l)
  ooms=$(find "$findings" -name 'oom-*' | wc -l)
  printf '%-20s %4ss  runs %-10s crashes %-3s timeouts %-3s leaks %-3s ooms %-3s corpus %s  (%s)\n' \
    "$f" "$seconds" "${runs:-?}" "$crashes" "$timeouts" "$leaks" "$ooms" "$(ls "$corpus" | wc -l)" "$log"
}

mkdir -p "$dir/findings"
if [ $parallel = yes ]; then
  for f in "${fuzzers[@]}"; do campaign "$f" >"$dir/findings/$f.line" & done
  wait
  for f in "${fuzzers[@]}"; do cat "$dir/findings/$f.line"; done
else
  for f in "${fuzzers[@]}"; do campaign "$f"; done
fi
