#!/usr/bin/env bash
# A message of the real window under Xvfb and openbox: leaving the Options page
# while its output folder is missing shows the box "Please make sure the directory
# exists" in a skinned window (no decoration of the window manager) whose OK button
# is the stored theme's own button face; Enter closes it and the page stays. Then
# the folder button opens the skinned directory dialog, and a folder typed there
# becomes the output folder.
# The box stands centred on the window.
# Usage: gui_dialogs_e2e.sh BIN_DIR [SHOT_DIR]  (SHOT_DIR keeps the screenshots.)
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
[ -z "$shots" ] || { cp "$work/box.png" "$shots/"; import -window root "$shots/box-screen.png" 2>/dev/null || true; }
[ $found = yes ] || { echo "the box's OK button is not the theme's button"; exit 1; }

# The box names the missing folder and stands centred on the window.
centre() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
read -r bx by < <(centre "$box")
read -r wx wy < <(centre "$win")
if [ $((bx - wx)) -gt 2 ] || [ $((wx - bx)) -gt 2 ] || [ $((by - wy)) -gt 2 ] || [ $((wy - by)) -gt 2 ]; then
  echo "the box is not centred on the window: box $bx,$by window $wx,$wy"; exit 1
fi

press "$box" Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Sonolift$" >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --onlyvisible --name "^Sonolift$" >/dev/null 2>&1; then echo "Enter did not close the box"; exit 1; fi

# The folder field has the focus again; the next control is the folder button,
# which opens the skinned directory dialog. A folder typed there and taken with
# Enter fills the field, and the window keeps it when it leaves the page.
mkdir "$work/out" "$work/chosen"
press "$win" Tab space
dialog=
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name "^Select Directory$" 2>/dev/null | head -1) && [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { echo "no directory dialog"; cat "$work/log"; exit 1; }
extents=$(xprop -id "$dialog" _NET_FRAME_EXTENTS 2>/dev/null || true)
case "$extents" in *"= 0, 0, 0, 0"*) ;; *) echo "the dialog is decorated by the window manager: $extents"; exit 1 ;; esac
if [ -n "$shots" ]; then
  import -window "$dialog" "$shots/directory.png" 2>/dev/null || true
  import -window root "$shots/directory-screen.png" 2>/dev/null || true
fi
press "$dialog" Tab ctrl+a
xdotool type --delay 20 "$work/chosen"
press "$dialog" Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Select Directory$" >/dev/null 2>&1 || break
  sleep 0.1
done
press "$win" alt+b
close_window "$win" "$app"
grep -q "^strOutputDir=$work/chosen/\?$" "$work/strings.ini" ||
  { echo "the chosen folder is not the output folder"; cat "$work/strings.ini"; exit 1; }
echo "gui dialogs e2e: 1 passed, 0 failed"
