#!/usr/bin/env bash
# Starts the player RUNS times (default 300) as the only client of an X
# server that starts afresh whenever its last client leaves (Xvfb as
# xvfb-run starts it), each start right after the one before, and counts how
# the starts ended. The player without a package of its own connects and
# ends at once with code 0; an abort or a failure there is a start that a
# fresh server broke. LOAD=n busy loops run beside it, as on a loaded machine.
# Usage: [RUNS=n] [LOAD=n] start-race.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
runs=${RUNS:-300}
load=${LOAD:-0}
cmake --build "$build" --target Drowsel >/dev/null

work=$(mktemp -d)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  busy+=($!)
done

export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work" QT_QPA_PLATFORM=xcb
mkdir -p "$work/run" && chmod 700 "$work/run"
xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" bash -c '
  program=$0 runs=$1
  for ((run = 1; run <= runs; run++)); do
    code=0
    "$program" >"$2/last" 2>&1 || code=$?
    echo "$code"
    [ "$code" = 0 ] || sed "s/^/  start $run: /" "$2/last" >&2
  done' "$PWD/$build/player/Drowsel" "$runs" "$work" >"$work/codes"

sort -n "$work/codes" | uniq -c | awk -v runs="$runs" '
  { n[$2] = $1 }
  END {
    printf "%d starts against a server that resets:", runs
    for (code in n) printf " %d ended with %s%s;", n[code], code, code == 134 ? " (abort)" : ""
    printf "\n"
  }'
