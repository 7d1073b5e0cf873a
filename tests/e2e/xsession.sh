# Sourced by the GUI tests: an X server with a window manager of its own, and a
# clean-up that ends what the test started (processes.sh). Needs $work (a scratch
# folder) set; afterwards DISPLAY and XDG_RUNTIME_DIR point into the session.
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# Openbox's own configuration, less its Alt+Space binding: that key belongs to the
# program's window menu.
rc=/etc/xdg/openbox/rc.xml
if [ -f "$rc" ]; then
  sed '/<keybind key="A-space">/,/<\/keybind>/d' "$rc" > "$work/openbox-rc.xml"
  openbox --config-file "$work/openbox-rc.xml" >/dev/null 2>&1 &
else
  openbox >/dev/null 2>&1 &
fi
pids+=($!)
# The window manager is up once it names its check window on the root.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# `activate WIN` makes WIN the active window, with the keyboard focus, or fails
# after a bounded number of tries. Keys typed afterwards go through XTEST to the
# focused window: keys sent to a window with XSendEvent are ignored by Qt.
activate() {
  local win=$1 i
  for i in $(seq 200); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && return 0
    # The window manager is asked; now and then the focus is also set directly.
    xdotool windowactivate "$win" 2>/dev/null || true
    [ $((i % 10)) != 0 ] || xdotool windowfocus "$win" 2>/dev/null || true
    sleep 0.1
  done
  echo "the window $win never became active" >&2
  return 1
}
# `press WIN KEYS...` types KEYS into WIN once it is the active window.
press() {
  local win=$1
  shift
  activate "$win"
  xdotool key --clearmodifiers "$@"
}
# `close_window WIN PID` closes WIN with Alt+F4 and waits for PID (a child of the
# test) to end; the key is pressed again while the program lives (a busy window's
# message box answered first), a bounded number of times. Fails with the program's
# log when it neither ends nor exits with 0.
close_window() {
  local win=$1 app=$2 rc=0 box
  for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    # A window still busy says so in a message box (named after the program):
    # it is answered, and closing is tried again.
    box=$(xdotool search --onlyvisible --name "^Sonolift$" 2>/dev/null | head -1) || true
    [ -z "$box" ] || press "$box" Return 2>/dev/null || true
    # Alt+F4 is the window manager's key: it closes the window it holds active,
    # which a window that merely has the focus need not be.
    xdotool windowactivate "$win" 2>/dev/null || true
    press "$win" alt+F4 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "sonolift did not close; its log, the visible windows and the focus:"
    cat "$work/log" 2>/dev/null
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      echo "  window $w: $(xdotool getwindowname "$w" 2>/dev/null)"
    done
    echo "  focus $(xdotool getwindowfocus 2>/dev/null), active $(xdotool getactivewindow 2>/dev/null), main $win"
    return 1
  fi
  wait "$app" || rc=$?
  forget "$app"
  [ $rc = 0 ] || { echo "sonolift exited with $rc"; cat "$work/log" 2>/dev/null; return 1; }
}
