#!/usr/bin/env bash
# Processor time of a running preview at its designed 155 x 114 over 30 s
# (PREVIEW_SECONDS): the demo saver's list, a transition after another, and,
# as the floor in the same run, a saver in picture mode that is still after
# its one transition. Usage: preview-cpu.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
seconds=${PREVIEW_SECONDS:-30}
cmake --build "$build" --target Drowsel drowsel-pack demo_saver preview-cpu >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" HOME="$work" XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cp "$build"/demo/sunset.bmp "$work/"
printf '[Media]\r\nNumber=0\r\n[Preview]\r\nRadioCheck=0\r\nEdtPicFile=%s\r\n' \
  "$XDG_DATA_HOME/drowsel/Drowsel Still/sunset.bmp" >"$work/config.dat"
"$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/Drowsel Still" "$work/pack.tmp" \
  "$work/sunset.bmp" "$work/config.dat"

xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  echo "list mode, the demo saver:"; "$0/preview-cpu" "$1" "$2"
  echo "picture mode, still after one transition (floor):"; "$0/preview-cpu" "$1" "$3"' \
  "$PWD/$build/bench/player" "$seconds" "$PWD/$build/demo/Drowsel Demo" "$work/Drowsel Still"
