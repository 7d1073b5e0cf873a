#!/usr/bin/env bash
# The program on Wayland, in a headless weston of the test's own: the window program
# names itself to the compositor (its app id is its desktop entry's), paints and ends
# cleanly; then the in-process suite drives every window of it.
# Usage: wayland_e2e.sh BIN_DIR WAYLAND_TEST [GTEST ARGS...]
set -euo pipefail
bin=$(cd "$1" && pwd)
suite=$2
shift 2
work=$(mktemp -d)
source "$(dirname "$0")/wlsession.sh"

# The program itself, ended by its first paint; the requests it sends are logged.
SONOLIFT_INI="$work/strings.ini" SONOLIFT_QUIT_AFTER_FIRST_PAINT=1 WAYLAND_DEBUG=1 \
  "$bin/sonolift" >"$work/log" 2>&1 || { echo "sonolift failed:"; cat "$work/log"; exit 1; }
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("com.quillmoor.Sonolift")' "$work/log" ||
  { echo "the window gave the compositor no app id com.quillmoor.Sonolift"; grep -a 'xdg_toplevel' "$work/log"; exit 1; }
if grep -av '^\[' "$work/log" | grep -q .; then
  echo "sonolift said more than its Wayland requests:"; grep -av '^\[' "$work/log"; exit 1
fi

"$suite" "$@"
