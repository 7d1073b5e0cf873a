#!/usr/bin/env bash
# The file list of the real window under Xvfb and openbox, with 40 clips: its
# vertical bar is the stored theme's skinned bar (its down arrow is the theme's own
# pixels, as the theme tool paints them), a click on that arrow scrolls the list by
# one row, and the header's sections are the theme's.
# Usage: gui_list_e2e.sh BIN_DIR [SHOT_DIR]  (SHOT_DIR keeps the screenshots.)
set -euo pipefail
bin=$1
shots=${2:-}
for tool in import compare convert identify ffmpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xsession.sh"
theme="$bin/themes/sonolift.theme"
render() { QT_QPA_PLATFORM=offscreen "$bin/sonolift-theme" render --theme "$theme" "$@" 2>/dev/null; }

mkdir -p "$work/in"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=15:duration=2" -f lavfi \
  -i "sine=frequency=440:duration=2" -shortest -c:v mpeg4 -c:a aac "$work/in/clip 01.mp4"
for i in $(seq -w 2 40); do ln "$work/in/clip 01.mp4" "$work/in/clip $i.mp4"; done

# The theme's down arrow of a vertical bar, 16 x 16, in its normal state.
render --op PaintScrollBarPart --part 1 --state 0 --size 16x16 "$work/down.png"

printf '[Common]\nstrOutputDir=%s\n' "$work" > "$work/strings.ini"
SONOLIFT_INI="$work/strings.ini" QT_QPA_PLATFORM=xcb "$bin/sonolift" "$work"/in/*.mp4 >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(xdotool search --sync --onlyvisible --name "^Sonolift" | head -1)
xdotool mousemove 1020 760

# Where PART shows in a new screenshot NAME, exactly: "X Y"; screenshots are taken
# until it does, for a bounded number of tries.
find_part() {
  local part=$1 name=$2 out
  for _ in $(seq 60); do
    import -window "$win" "$work/$name.png" 2>/dev/null || { sleep 0.2; continue; }
    if out=$(compare -metric AE -subimage-search "$work/$name.png" "$part" null: 2>&1); then
      echo "$out" | sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p'
      return 0
    fi
    sleep 0.2
  done
  echo "not found in the screenshot $name: $part" >&2
  [ -z "$shots" ] || cp "$work/$name.png" "$shots/"
  return 1
}

read -r ax ay < <(find_part "$work/down.png" before)

# The header: a text-free stretch of the first section (its right part) is the
# theme's section painted at the header's height, whatever that height is.
header=no
for h in $(seq 14 34); do
  render --op PaintHeaderSection --part 0 --state 0 --size "200x$h" "$work/section.png"
  convert "$work/section.png" -crop "60x$h+135+0" +repage "$work/section-right.png"
  if compare -metric AE -subimage-search "$work/before.png" "$work/section-right.png" null: >/dev/null 2>&1; then
    header=yes
    break
  fi
done
[ $header = yes ] || { echo "the header's sections are not the theme's"; [ -z "$shots" ] || cp "$work/before.png" "$shots/"; exit 1; }

# How far the rows left of the bar moved up between two screenshots, in pixels.
shift_between() {
  local old=$1 new=$2 top=$((ay - 160)) out
  convert "$work/$new.png" -crop "360x100+$((ax - 370))+$top" +repage "$work/strip.png"
  convert "$work/$old.png" -crop "360x400+$((ax - 370))+0" +repage "$work/column.png"
  out=$(compare -metric AE -subimage-search "$work/column.png" "$work/strip.png" null: 2>&1) || return 1
  echo $(( $(echo "$out" | sed -n 's/.*@ [0-9]*,\([0-9]*\).*/\1/p') - top ))
}
click_down() {
  xdotool mousemove --window "$win" $((ax + 8)) $((ay + 8)) click 1
  xdotool mousemove 1020 760
}
# A screenshot NAME once the rows differ from those of OLD.
moved() {
  local old=$1 name=$2
  for _ in $(seq 300); do
    import -window "$win" "$work/$name.png" 2>/dev/null || { sleep 0.2; continue; }
    compare -metric AE "$work/$old.png" "$work/$name.png" null: >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  echo "the list did not move" >&2
  return 1
}

click_down
moved before once
row=$(shift_between before once) || { echo "the rows after a click are not the rows before"; exit 1; }
click_down
moved once twice
again=$(shift_between once twice) || { echo "the rows after a second click are not the rows before"; exit 1; }
[ -z "$shots" ] || cp "$work/before.png" "$work/once.png" "$shots/"
# One row each time: the same distance twice, and about a row of text.
[ "$row" = "$again" ] && [ "$row" -ge 10 ] && [ "$row" -le 40 ] ||
  { echo "a click moved the list by $row, then $again pixels"; exit 1; }

close_window "$win" "$app"
echo "gui list e2e: 1 passed, 0 failed (a row is $row pixels)"
