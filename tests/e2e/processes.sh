# Sourced by the GUI tests: the processes the test started, and a clean-up that ends
# them and removes $work (a scratch folder the test made) on exit.
# `forget PID` drops a child the test has already waited for, so that the
# clean-up never signals a process that may be gone.
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
forget() {
  local keep=() p
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done
  pids=("${keep[@]}")
}
