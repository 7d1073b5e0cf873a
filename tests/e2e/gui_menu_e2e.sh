#!/usr/bin/env bash
# The window's skinned system menu under Xvfb and openbox, by keyboard only: Alt+Space
# opens it (a menu shows over the window's corner), the accelerators walk into
# its Theme submenu by its accelerator, F chooses Flat; the window then wears Flat's buttons and the
# choice is remembered. Usage: gui_menu_e2e.sh BIN_DIR [SHOT_DIR]
set -euo pipefail
bin=$1
shots=${2:-}
for tool in import compare convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"
render() { QT_QPA_PLATFORM=offscreen "$bin/sonolift-theme" render "$@" 2>/dev/null; }

# Flat's button face, its top edge.
render --builtin Flat --op PaintButton --size 84x25 --state 0 "$work/flat.png"
convert "$work/flat.png" -crop 76x3+4+0 +repage "$work/flat-top.png"

printf '[Common]\nstrOutputDir=%s\n[Sonolift]\nTheme=stored\n' "$work" > "$work/strings.ini"
SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb "$bin/sonolift" >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(xdotool search --sync --onlyvisible --name "^Sonolift" | head -1)
activate "$win"
xdotool mousemove 1020 760

# The screen around the window's top-left corner, where the menu opens.
eval "$(xdotool getwindowgeometry --shell "$win")"
region="300x200+$((X > 20 ? X - 20 : 0))+$((Y > 20 ? Y - 20 : 0))"
shot() { import -window root -crop "$region" +repage "$work/$1.png" 2>/dev/null; }
# Whether PART shows there, within a minute.
on_screen() {
  local part=$1 name=$2
  for _ in $(seq 300); do
    shot "$name" || { sleep 0.2; continue; }
    compare -metric AE -subimage-search "$work/$name.png" "$part" null: >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "not on the screen ($name): $part" >&2
  [ -z "$shots" ] || cp "$work/$name.png" "$shots/"
  return 1
}

shot before
if compare -metric AE -subimage-search "$work/before.png" "$work/flat-top.png" null: >/dev/null 2>&1; then
  echo "Flat before it was chosen"; exit 1
fi
xdotool key --clearmodifiers alt+space
# The menu is up once the corner looks different.
up=no
for _ in $(seq 300); do
  shot menu && ! compare -metric AE "$work/before.png" "$work/menu.png" null: >/dev/null 2>&1 && { up=yes; break; }
  sleep 0.2
done
[ $up = yes ] || { echo "no menu after Alt+Space"; exit 1; }
# T&heme opens its submenu, &Flat is chosen there.
xdotool key h
xdotool key f
on_screen "$work/flat-top.png" flat
[ -z "$shots" ] || cp "$work/menu.png" "$work/flat.png" "$shots/"
grep -q '^Theme=Flat' "$work/strings.ini" || { echo "the choice is not remembered"; cat "$work/strings.ini"; exit 1; }

close_window "$win" "$app"
echo "gui menu e2e: 1 passed, 0 failed"
