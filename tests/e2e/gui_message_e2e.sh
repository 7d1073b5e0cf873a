#!/usr/bin/env bash
# A message of the real window under Xvfb and openbox: leaving the Options page
# while its output folder is missing shows the box "Please make sure the directory
# exists" in a skinned window (no decoration of the window manager) whose OK button
# is the stored theme's own button face; Enter closes it and the page stays.
# Usage: gui_message_e2e.sh BIN_DIR [SHOT_DIR]  (SHOT_DIR keeps the screenshot.)
set -euo pipefail
bin=$1
shots=${2:-}
for tool in import compare convert xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"
theme="$bin/themes/sonolift.theme"

# The top edge of the theme's focused button face, without text: the same for any
# width, so the box's OK button shows it whatever its measured size.
QT_QPA_PLATFORM=offscreen "$bin/sonolift-theme" render --theme "$theme" --op PaintButton --size 75x23 \
  --state 4 "$work/face.png" 2>/dev/null
convert "$work/face.png" -crop 40x3+17+0 +repage "$work/top.png"

mkdir "$work/out"
printf '[Common]\nstrOutputDir=%s\n' "$work/out" > "$work/strings.ini"
SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb "$bin/sonolift" >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(xdotool search --sync --onlyvisible --name "^Sonolift " | head -1)
xdotool mousemove 1020 760
press "$win" alt+o
rmdir "$work/out"
press "$win" alt+b

# The box: a window of its own named after the program.
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name "^Sonolift$" 2>/dev/null | head -1) && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "no message box"; cat "$work/log"; exit 1; }
extents=$(xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null || true)
case "$extents" in *"= 0, 0, 0, 0"*) ;; *) echo "the box is decorated by the window manager: $extents"; exit 1 ;; esac

found=no
for _ in $(seq 40); do
  import -window "$box" "$work/box.png" 2>/dev/null || { sleep 0.2; continue; }
  if compare -metric AE -subimage-search "$work/box.png" "$work/top.png" null: >/dev/null 2>&1; then
    found=yes
    break
  fi
  sleep 0.2
done
[ -z "$shots" ] || cp "$work/box.png" "$shots/"
[ $found = yes ] || { echo "the box's OK button is not the theme's button"; exit 1; }

press "$box" Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Sonolift$" >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --onlyvisible --name "^Sonolift$" >/dev/null 2>&1; then echo "Enter did not close the box"; exit 1; fi

# With the folder back the window may leave the page, and closes.
mkdir "$work/out"
close_window "$win" "$app"
echo "gui message e2e: 1 passed, 0 failed"
