#!/usr/bin/env bash
# The Options page of the real window under Xvfb and openbox, by keyboard only, under
# every theme kind (the stored theme, Flat, OfficeXP, the classic look): Alt+O opens
# the page with the keyboard in the output directory (a skinned platform edit), where
# a new folder is typed over the old one; Tab reaches the format list (a skinned
# platform combo box) where
# Alt+Down opens the drop-down list and Down and Enter choose a format (in two runs the
# naming list, our own combo box, is opened and "with number" chosen the same way); Alt+B leaves
# the page (which keeps the folder) and Alt+E extracts. The output has that format in
# that folder, and the settings are written back. Usage: gui_options_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
# Each theme in an X session of its own (one program after another in one session
# left the second one closing at once).
if [ -z "${ONLY:-}" ]; then
  for i in 0 1 2 3; do ONLY=$i "$0" "$bin" | grep -v '^gui options e2e:' || exit 1; done
  echo "gui options e2e: 4 passed, 0 failed"
  exit 0
fi
for tool in ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"

mkdir -p "$work/in" "$work/start"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=15:duration=2" \
  -f lavfi -i "sine=frequency=440:duration=2" -shortest -c:v mpeg4 -c:a aac "$work/in/clip.mp4"

# theme, format index (FormatList: MP3 MP4 3GP WMA WAV AU AIFF OGG), extension, format
# name, naming (0: after the input, 1: by number, chosen in the skinned naming list's
# own drop-down list)
runs=(
  "stored 4 WAV wav 0"
  "Flat 7 OGG ogg 1"
  "OfficeXP 6 AIFF aiff 0"
  "none 5 AU au 1"
)
passed=0
runs=("${runs[@]:$ONLY:1}")
for run in "${runs[@]}"; do
  read -r theme index ext format naming <<<"$run"
  out="$work/out $theme"
  mkdir -p "$out"
  printf '[Common]\nstrOutputDir=%s/\ncbFileFormat=0\n[Sonolift]\nTheme=%s\n' "$work/start" "$theme" > "$work/strings.ini"
  SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb "$bin/sonolift" "$work/in/clip.mp4" >"$work/log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sonolift " | head -1) || true
  [ -n "$win" ] || { echo "[$theme] no window"; cat "$work/log"; exit 1; }
  activate "$win"
  xdotool mousemove 1020 760
  k() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
  # Options: the page opens with the directory focused and its text selected.
  k alt+o
  sleep 0.3
  xdotool type --delay 20 "$out"
  sleep 0.2
  # Button, naming list (Alt+Down opens its list, Down and Enter choose "with number"),
  # overwrite box, format list.
  k Tab Tab
  if [ "$naming" = 1 ]; then
    k alt+Down
    k Down
    k Return
  fi
  k Tab Tab
  k alt+Down
  for _ in $(seq "$index"); do k Down; done
  k Return
  # Back to Batch (the folder is taken), then Extract.
  k alt+b
  k alt+e
  ok=0
  for _ in $(seq 300); do
    made=$(find "$out" -maxdepth 1 -name "*.$ext" -size +0 | head -1)
    [ -n "$made" ] && { ok=1; break; }
    sleep 0.1
  done
  [ $ok = 1 ] || { echo "[$theme] no .$ext in the typed folder"; ls -la "$out" "$work/start"; cat "$work/strings.ini"; cat "$work/log"; exit 1; }
  name=$(basename "$made")
  if [ "$naming" = 0 ]; then
    [ "$name" = "clip.$ext" ] || { echo "[$theme] named $name, not after the input"; exit 1; }
  else
    [ "$name" != "clip.$ext" ] || { echo "[$theme] named after the input, not by number"; exit 1; }
  fi
  # Closing succeeds once the batch has ended (then the output is complete).
  close_window "$win" "$app" || { echo "[$theme] window did not close"; exit 1; }
  got=$(ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 "$made")
  [ "$got" = "$format" ] || { echo "[$theme] $name is $got, not $format"; exit 1; }
  grep -q "^nNaming=$naming" "$work/strings.ini" || { echo "[$theme] naming not saved"; cat "$work/strings.ini"; exit 1; }
  grep -q "^cbFileFormat=$index" "$work/strings.ini" || { echo "[$theme] format not saved"; cat "$work/strings.ini"; exit 1; }
  grep -q "^strOutputDir=$out/" "$work/strings.ini" || { echo "[$theme] folder not saved"; cat "$work/strings.ini"; exit 1; }
  echo "[$theme] $name ($got) in '$out'"
  passed=$((passed + 1))
done
echo "gui options e2e: $passed passed, 0 failed"
