#!/usr/bin/env bash
# The real window under Xvfb converts four clips with two jobs at once (the
# settings' [Sonolift] Jobs=2): Alt+E extracts them, every output appears with the
# chosen format, 44100 Hz (48000 for Opus) and two channels (ffprobe), and the
# window closes once the batch has ended. FORMAT (default MP3) picks the format by
# its name in the list; COPY=1 turns on "Keep the original audio" (the clips' AAC
# is then kept, e.g. with FORMAT=M4A, and 22050 Hz chosen does not show). SHOTS=DIR keeps a screenshot of the running
# batch (SHOT_AFTER seconds after Extract, default 0.5) and one of its end there;
# CLIP_SECONDS (default 20) sets the clips' length. Usage: gui_jobs_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
format=${FORMAT:-MP3}
copy=${COPY:-0}
seconds=${CLIP_SECONDS:-20}
for tool in ffmpeg ffprobe import; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"

formats=(MP3 MP4 3GP WMA WAV AU AIFF OGG FLAC OPUS M4A)
index=-1
for i in "${!formats[@]}"; do [ "${formats[$i]}" = "$format" ] && index=$i; done
[ $index -ge 0 ] || { echo "unknown format $format"; exit 1; }
declare -A codecs=([MP3]=mp3 [OGG]=vorbis [FLAC]=flac [OPUS]=opus [M4A]=aac [WAV]=pcm_s16le [WMA]=wmav2)
want=${codecs[$format]:-}
rate=44100
[ "$format" = OPUS ] && rate=48000

mkdir -p "$work/in" "$work/out"
clips=()
for n in 1 2 3 4; do
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=15:duration=$seconds" \
    -f lavfi -i "sine=frequency=$((300 + n * 100)):duration=$seconds:sample_rate=44100" -ac 2 -shortest \
    -c:v mpeg4 -c:a aac "$work/in/clip $n.mp4"
  clips+=("$work/in/clip $n.mp4")
done
# Kept audio keeps the clips' 44100 Hz; 22050 Hz is chosen then, so a converted
# output would show.
rateIndex=2
if [ "$copy" = 1 ]; then
  rateIndex=1
  case "$format" in MP4|M4A|3GP) want=aac ;; *) rate=22050 ;; esac
fi
printf '[Common]\nstrOutputDir=%s/\ncbFileFormat=%d\ncbAudioSampleRate=%d\ncbAudioBitRate=7\nckMono=0\n[Sonolift]\nJobs=2\nCopyAudio=%d\n' \
  "$work/out" "$index" "$rateIndex" "$copy" > "$work/strings.ini"

SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb "$bin/sonolift" "${clips[@]}" >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sonolift " | head -1) || true
[ -n "$win" ] || { echo "no window"; cat "$work/log"; exit 1; }
press "$win" alt+e

ext=$format
done_count() { local c=0 n; for n in 1 2 3 4; do [ -s "$work/out/clip $n.$ext" ] && c=$((c + 1)); done; echo $c; }
if [ -n "${SHOTS:-}" ]; then
  mkdir -p "$SHOTS"
  sleep "${SHOT_AFTER:-0.5}"
  import -window root "$SHOTS/jobs-running-$format.png"
fi
for _ in $(seq 600); do [ "$(done_count)" = 4 ] && break; sleep 0.1; done
[ "$(done_count)" = 4 ] || { echo "outputs did not appear"; ls -la "$work/out"; cat "$work/log"; exit 1; }
# The batch has ended once the window lets itself be closed.
if [ -n "${SHOTS:-}" ]; then
  sleep 1
  import -window root "$SHOTS/jobs-ended-$format.png"
fi
close_window "$win" "$app"

for n in 1 2 3 4; do
  f="$work/out/clip $n.$ext"
  got=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels \
    -of default=nw=1:nk=1 "$f" | tr '\n' ' ')
  [ -z "$want" ] || [ "$got" = "$want $rate 2 " ] || { echo "clip $n.$ext: '$got', wanted '$want $rate 2'"; exit 1; }
done
grep -q '^Jobs=2' "$work/strings.ini" || { echo "Jobs not kept"; cat "$work/strings.ini"; exit 1; }
echo "gui jobs e2e ($format, copy $copy): 1 passed, 0 failed"
