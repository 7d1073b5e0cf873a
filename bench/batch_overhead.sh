#!/usr/bin/env bash
# Overhead of a batch through sonolift-batch against the same conversions as
# bare ffmpeg commands run one after another, and the same batch with two
# jobs side by side (-j 2), on two sets of clips: 12 short ones (3 s, x264 +
# AAC), where start-up and probing weigh most, and CLIPS minute-long ones
# (MPEG-4 + AAC). Each round runs ours and the bare loop as a pair, in turns
# first, and prints the medians over RUNS rounds of the times and of the
# pair ratios, wall clock and CPU time (user + system of every process),
# and instructions where the machine counts them. The wall clock is taken
# from a run of its own, without perf: counting every process of a run
# slows each start and end of a process, and ours starts more of them than
# the bare loop. Beside -j 2 the bare commands run two at a time (xargs -P 2)
# show what two jobs side by side can gain on this machine at best. Then
# keeping the audio (--copy-audio) against converting it, both to MP4.
# Usage: bench/batch_overhead.sh [CLIPS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
clips=${1:-8}
runs=${2:-5}
scripts/build.sh >/dev/null
bin=$PWD/build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/short" "$work/long" "$work/out"
for i in $(seq 1 12); do
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=3" \
    -f lavfi -i "sine=frequency=$((200 + i * 50)):sample_rate=44100:duration=3" -shortest \
    -c:v libx264 -preset veryfast -c:a aac "$work/short/clip $i.mp4"
done
for i in $(seq 1 "$clips"); do
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=$((200 + i * 50)):sample_rate=44100:duration=60" -shortest \
    -c:v mpeg4 -c:a aac "$work/long/clip $i.mp4"
done

# perf counts what every process of the run used; without it, wall clock only.
counting=
if perf stat -x, -e task-clock -o /dev/null true 2>/dev/null; then
  counting=task-clock
  perf stat -x, -e instructions:u -o "$work/probe" true 2>/dev/null && grep -q '^[0-9]' "$work/probe" &&
    counting=task-clock,instructions:u
fi

# Runs a command with the output folder emptied; prints its wall clock time.
wall() {
  rm -rf "$work/out" && mkdir "$work/out"
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

# The same, then again under perf where the machine counts; prints "wall cpu-ms
# instructions" (0 for what is not counted).
measure() {
  local time cpu=0 ins=0
  time=$(wall "$@")
  if [ -n "$counting" ]; then
    rm -rf "$work/out" && mkdir "$work/out"
    perf stat -x, -e "$counting" -o "$work/counts" -- "$@" >/dev/null 2>&1
    cpu=$(awk -F, '$3 ~ /task-clock/ {print $1}' "$work/counts")
    ins=$(awk -F, '$3 ~ /instructions/ && $1 ~ /^[0-9]/ {print $1}' "$work/counts")
  fi
  echo "$time ${cpu:-0} ${ins:-0}"
}

ours() {  # ours DIR [OPTION...]
  local dir=$1
  shift
  SONOLIFT_INI="$work/strings.ini" "$bin/sonolift-batch" "$@" -f MP3 -r 44100 -b 128 --stereo --overwrite \
    -o "$work/out" "$dir"/*.mp4
}
bare() {  # bare DIR
  for f in "$1"/*.mp4; do
    ffmpeg -nostdin -loglevel info -vn -i "$f" -ac 2 -ar 44100 -ab 128000 "$work/out/$(basename "$f" .mp4).MP3" \
      2>/dev/null
  done
}
bare2() {  # bare2 DIR: the same commands, two at a time
  printf '%s\0' "$1"/*.mp4 | xargs -0 -P 2 -n 1 bash -c \
    'ffmpeg -nostdin -loglevel info -vn -i "$1" -ac 2 -ar 44100 -ab 128000 "$work/out/$(basename "$1" .mp4).MP3" 2>/dev/null' _
}
export -f ours bare bare2
export work bin

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { [ "$(echo "$2 == 0" | bc -l)" = 1 ] && echo 0 || echo "$1 / $2" | bc -l; }

# One set of clips: RUNS rounds of ours, ours -j 2 and the bare loop, the order turned each round.
compare() {  # compare NAME DIR
  local name=$1 dir=$2
  local -a w1 c1 i1 w2 c2 i2 wb cb ib r1 rc1 ri1 r2 rc2 wp rp rj
  for r in $(seq 1 "$runs"); do
    local a b j p
    if ((r % 2)); then
      a=$(measure bash -c 'ours "$@"' _ "$dir"); b=$(measure bash -c 'bare "$1"' _ "$dir")
      j=$(measure bash -c 'ours "$@"' _ "$dir" -j 2); p=$(wall bash -c 'bare2 "$1"' _ "$dir")
    else
      p=$(wall bash -c 'bare2 "$1"' _ "$dir"); j=$(measure bash -c 'ours "$@"' _ "$dir" -j 2)
      b=$(measure bash -c 'bare "$1"' _ "$dir"); a=$(measure bash -c 'ours "$@"' _ "$dir")
    fi
    read -r aw ac ai <<<"$a"; read -r bw bc bi <<<"$b"; read -r jw jc ji <<<"$j"
    w1+=("$aw"); c1+=("$ac"); i1+=("$ai"); w2+=("$jw"); c2+=("$jc"); i2+=("$ji"); wb+=("$bw"); cb+=("$bc"); ib+=("$bi")
    r1+=("$(ratio "$aw" "$bw")"); rc1+=("$(ratio "$ac" "$bc")"); ri1+=("$(ratio "$ai" "$bi")")
    r2+=("$(ratio "$jw" "$bw")"); rc2+=("$(ratio "$jc" "$bc")")
    wp+=("$p"); rp+=("$(ratio "$p" "$bw")"); rj+=("$(ratio "$jw" "$p")")
  done
  m() { printf '%s\n' "$@" | median; }
  printf '%s, median of %d pairs:\n' "$name" "$runs"
  printf '  sonolift-batch=%.2fs  bare ffmpeg=%.2fs  ratio=%.3f' "$(m "${w1[@]}")" "$(m "${wb[@]}")" "$(m "${r1[@]}")"
  [ -n "$counting" ] && printf '  CPU %.0f/%.0f ms ratio=%.3f' "$(m "${c1[@]}")" "$(m "${cb[@]}")" "$(m "${rc1[@]}")"
  [[ $counting == *instructions* ]] && printf '  instructions ratio=%.3f' "$(m "${ri1[@]}")"
  printf '\n  sonolift-batch -j 2=%.2fs  ratio to bare ffmpeg one after another=%.3f' "$(m "${w2[@]}")" "$(m "${r2[@]}")"
  [ -n "$counting" ] && printf '  CPU ratio=%.3f' "$(m "${rc2[@]}")"
  printf '\n  bare ffmpeg two at a time=%.2fs  ratio to one after another=%.3f  sonolift-batch -j 2 against it=%.3f\n' \
    "$(m "${wp[@]}")" "$(m "${rp[@]}")" "$(m "${rj[@]}")"
}

# One unmeasured run of each first: the clips in the page cache, and the load order FFmpeg's programs are
# started with worked out and kept (docs/videoenc.md), as after any first use.
wall bash -c 'ours "$@"' _ "$work/short" >/dev/null
wall bash -c 'bare "$1"' _ "$work/short" >/dev/null
compare "12 clips x 3 s (x264 + AAC) -> MP3" "$work/short"
compare "$clips clips x 60 s (MPEG-4 + AAC) -> MP3" "$work/long"

copied=()
converted=()
for r in $(seq 1 "$runs"); do
  k=$(wall env SONOLIFT_INI="$work/strings.ini" "$bin/sonolift-batch" --copy-audio -f MP4 -o "$work/out" \
    "$work"/long/*.mp4)
  c=$(wall env SONOLIFT_INI="$work/strings.ini" "$bin/sonolift-batch" -f MP4 -r 44100 -b 128 -o "$work/out" \
    "$work"/long/*.mp4)
  copied+=("$k")
  converted+=("$c")
done
k=$(printf '%s\n' "${copied[@]}" | median)
c=$(printf '%s\n' "${converted[@]}" | median)
printf 'to MP4: --copy-audio=%.2fs  converting=%.2fs  speed-up=%.1fx\n' "$k" "$c" "$(echo "$c / $k" | bc -l)"
