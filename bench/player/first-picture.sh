#!/usr/bin/env bash
# Times the demo saver from its start to its first painted picture, process
# start, Qt's display connection and unpacking included. The saver is packed
# again with no effect enabled, so the first picture comes in whole and its
# centre pixel shows when it is painted. Usage: first-picture.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
cmake --build "$build" --target Drowsel drowsel-pack demo_saver first-picture >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo/*.bmp "$work/"
sed 's/^I_Effects=.*/I_Effects=/' tools/package/demo-config.dat >"$work/config.dat"
"$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/Drowsel Quick" "$work/pack.tmp" \
  "$work"/sunset.bmp "$work"/rings.bmp "$work"/chequers.bmp "$work"/hills.bmp "$work/config.dat"

# The first picture's centre colour, 1024 x 768 centred on a 1280 x 800 screen.
export XDG_DATA_HOME="$work/data" HOME="$work"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  for run in 1 2 3 4 5; do "$0/first-picture" 640 400 FFFFE6 "$1" /s; done' \
  "$PWD/$build/bench/player" "$work/Drowsel Quick"
