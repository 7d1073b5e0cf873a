#!/usr/bin/env bash
# The real window under Xvfb and openbox with its show transition turned on: the
# screen while the window fades in differs from the window shown at the end, and
# the end is the fully painted window (the picture stays the same afterwards, the
# stored theme's button faces are in it). Then the pointer rests on a file row:
# a skinned hint shows below it, of the size and with the edges of the program's
# hint for the file's full path as the theme tool paints it; a click closes it.
# Usage: gui_hint_e2e.sh BIN_DIR [SHOT_DIR]  (SHOT_DIR keeps the screenshots.)
set -euo pipefail
bin=$1
shots=${2:-}
for tool in import compare convert identify ffmpeg xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"
theme="$bin/themes/sonolift.theme"
keep() { [ -z "$shots" ] || cp "$@" "$shots/"; }

mkdir -p "$work/in"
# Forty rows fill the list; their full paths are equally wide (digits are).
name() { echo "$work/in/a clip with a rather long name $1.mp4"; }
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=15:duration=1" -f lavfi \
  -i "sine=frequency=440:duration=1" -shortest -c:v mpeg4 -c:a aac "$(name 01)"
for i in $(seq -w 2 40); do ln "$(name 01)" "$(name "$i")"; done
clip=$(name 01)

# The hint the program shows for the clip's row, and a button face of the theme.
QT_QPA_PLATFORM=offscreen "$bin/sonolift-theme" hint --theme "$theme" --text "$clip" "$work/hint.png" 2>/dev/null
read -r hw hh < <(identify -format '%w %h\n' "$work/hint.png")
QT_QPA_PLATFORM=offscreen "$bin/sonolift-theme" render --theme "$theme" --op PaintButton --size 84x25 \
  --state 0 "$work/face.png" 2>/dev/null
convert "$work/face.png" -crop 76x4+4+0 +repage "$work/top.png"

xdotool mousemove 1020 760
import -window root "$work/desktop.png"

printf '[Common]\nstrOutputDir=%s\n' "$work" > "$work/strings.ini"
SONOLIFT_SHOW_TRANSITION=1 SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb \
  "$bin/sonolift" "$work"/in/*.mp4 >"$work/log" 2>&1 &
app=$!
pids+=($app)

# Screenshots of the whole screen until the window itself is mapped; those taken
# while it was not yet mapped show the desktop or the transition.
# The main window by its caption (an untitled window of the program is named
# "Sonolift" too).
visible() { xdotool search --onlyvisible --name "^Sonolift [0-9]" 2>/dev/null | head -1 || true; }
n=0
win=
for _ in $(seq 600); do
  win=$(visible)
  [ -n "$win" ] && break
  import -window root "$work/during-$n.png" 2>/dev/null || continue
  [ -n "$(visible)" ] && { rm -f "$work/during-$n.png"; break; }
  n=$((n + 1))
done
geometry=
for _ in $(seq 100); do
  [ -n "$win" ] || win=$(visible)
  [ -n "$win" ] && geometry=$(xwininfo -id "$win" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF}
    /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}') && break
  win=
  sleep 0.2
done
[ -n "${geometry// }" ] || { echo "the window did not show"; cat "$work/log"; exit 1; }
read -r wx wy ww wh <<< "$geometry"
region="${ww}x${wh}+${wx}+${wy}"

# The end: the window's picture once two screenshots a moment apart agree and the
# theme's button face is in it.
final=no
convert "$work/desktop.png" -crop "$region" +repage "$work/prev.png"
for _ in $(seq 100); do
  import -window root "$work/screen.png" 2>/dev/null || { sleep 0.2; continue; }
  convert "$work/screen.png" -crop "$region" +repage "$work/final.png"
  if compare -metric AE "$work/prev.png" "$work/final.png" null: >/dev/null 2>&1 &&
     compare -metric AE -subimage-search "$work/final.png" "$work/top.png" null: >/dev/null 2>&1; then
    final=yes
    break
  fi
  cp "$work/final.png" "$work/prev.png"
  sleep 0.2
done
[ $final = yes ] || { echo "the window did not come to a fully painted picture"; keep "$work/final.png"; exit 1; }

# A screenshot during the transition: not the desktop any more, not yet the window.
fading=no
for ((i = 0; i < n; i++)); do
  convert "$work/during-$i.png" -crop "$region" +repage "$work/frame.png"
  if ! compare -metric AE "$work/frame.png" "$work/final.png" null: >/dev/null 2>&1; then
    convert "$work/desktop.png" -crop "$region" +repage "$work/under.png"
    if ! compare -metric AE "$work/frame.png" "$work/under.png" null: >/dev/null 2>&1; then
      fading=yes
      cp "$work/frame.png" "$work/fading.png"
      break
    fi
  fi
done
keep "$work/final.png"
[ $fading = yes ] || { echo "no screenshot of $n before the window showed was a transition frame"; exit 1; }
keep "$work/fading.png"

# The pointer rests on a file row: the middle of the list's first column, which
# the rows fill.
px=$((wx + 220))
py=$((wy + 200))
xdotool mousemove $((px - 10)) "$py" sleep 0.1 mousemove "$px" "$py"
# Qt places the hint 2 right of and 16 below the pointer.
hx=$((px + 2))
hy=$((py + 16))
shown=no
# The hint's text-free edges: three pixels on every side.
edges() {
  convert "$1" \( +clone -fill black -draw "rectangle 3,3 $((hw - 4)),$((hh - 4))" \) -compose copy -composite "$2"
}
edges "$work/hint.png" "$work/hint-edges.png"
for _ in $(seq 100); do
  import -window root "$work/screen.png" 2>/dev/null || { sleep 0.2; continue; }
  convert "$work/screen.png" -crop "${hw}x${hh}+${hx}+${hy}" +repage "$work/shown.png"
  edges "$work/shown.png" "$work/shown-edges.png"
  if compare -metric AE "$work/shown-edges.png" "$work/hint-edges.png" null: >/dev/null 2>&1; then
    shown=yes
    break
  fi
  sleep 0.2
done
convert "$work/screen.png" -crop "$((hw + 40))x$((hh + 40))+$((hx - 20))+$((hy - 20))" +repage "$work/around-hint.png"
keep "$work/around-hint.png"
[ $shown = yes ] || { echo "no hint of the full path's size and edges below the pointer at $px,$py"; exit 1; }
# A click closes the hint.
xdotool click 1
closed=no
for _ in $(seq 100); do
  import -window root "$work/screen.png" 2>/dev/null || { sleep 0.2; continue; }
  convert "$work/screen.png" -crop "${hw}x${hh}+${hx}+${hy}" +repage "$work/shown.png"
  edges "$work/shown.png" "$work/shown-edges.png"
  if ! compare -metric AE "$work/shown-edges.png" "$work/hint-edges.png" null: >/dev/null 2>&1; then
    closed=yes
    break
  fi
  sleep 0.2
done
[ $closed = yes ] || { echo "a click did not close the hint"; exit 1; }

xdotool key --window "$win" --clearmodifiers alt+F4 2>/dev/null || true
# The program is our child and not yet waited for: its pid stays ours until then.
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && { echo "the window did not close on Alt+F4"; exit 1; }
rc=0
wait "$app" || rc=$?
forget "$app"
[ $rc = 0 ] || { echo "sonolift exited with $rc"; cat "$work/log"; exit 1; }
echo "gui hint e2e: 1 passed, 0 failed ($n screenshots before the window showed, hint ${hw}x${hh})"
