# Sourced by the Wayland tests: a headless weston of the test's own, as xsession.sh
# starts an X server: its own runtime folder and socket, drawn in memory (so that its
# screenshooter has pictures to take), stopped by its pid on exit (processes.sh).
# Needs $work (a scratch folder) set; afterwards WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# QT_QPA_PLATFORM point into the session.
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

command -v weston >/dev/null || { echo "missing weston"; exit 1; }
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
socket="sonolift-$$"
# Windows come and go at once (no fading), so that a screenshot shows the screen as it is.
cat >"$work/weston.ini" <<'INI'
[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
  --idle-time=0 --debug --socket="$socket" >"$work/weston.log" 2>&1 &
weston_pid=$!
pids+=($weston_pid)
# The compositor takes clients once its socket is there.
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY
# A headless weston has no seat (no keyboard, no pointer), and Qt's Wayland input
# context (text-input) dereferences the missing seat as soon as a window takes the
# focus: no input method, as none could type into this session anyway.
export QT_IM_MODULE=none
