#!/usr/bin/env bash
# Times a saver from its launch to its window on an X display, on the first
# start (unpacking and the fix-up included) and on a later one, for a media
# list of 10,000 real items and for an absurd Number of 2147483647; the floor
# is a saver of one item.
# Usage: big-lists.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
cmake --build "$build" --target Drowsel drowsel-pack drowsel-demo-pictures >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/package/drowsel-demo-pictures" "$work" >/dev/null
head='[Options]\r\nG_LblCaptionFont=Size=12\r\nG_CheckBoxSplash=0\r\nI_EdtTime=30\r\nI_Effects=149;\r\n[Media]\r\n'
{
  printf "$head"'Number=10000\r\n'
  for i in $(seq 0 9999); do printf 'Item%d=C:\\show\\sunset.bmp\r\nItemCaption%d=picture %d\r\n' "$i" "$i" "$i"; done
} >"$work/real.dat"
printf "$head"'Number=2147483647\r\nItem0=C:\\show\\sunset.bmp\r\n' >"$work/absurd.dat"
printf "$head"'Number=1\r\nItem0=C:\\show\\sunset.bmp\r\n' >"$work/one.dat"
for kind in one real absurd; do
  mkdir -p "$work/$kind"
  cp "$work/sunset.bmp" "$work/$kind/"
  cp "$work/$kind.dat" "$work/$kind/config.dat"
  "$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/Saver-$kind" "saver-$kind.tmp" \
    "$work/$kind/sunset.bmp" "$work/$kind/config.dat"
done

export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  for kind in one real absurd; do
    for run in first later later; do
      start=$(date +%s%N)
      "$0/Saver-$kind" /s & pid=$!
      if xdotool search --sync --onlyvisible --pid $pid >/dev/null 2>&1 & watcher=$!; then :; fi
      for i in $(seq 1 1200); do kill -0 $watcher 2>/dev/null || break; sleep 0.05; done
      shown=$(date +%s%N)
      kill $watcher 2>/dev/null || true
      echo "$kind $run start: window after $(( (shown - start) / 1000000 )) ms"
      kill $pid; wait $pid 2>/dev/null || true
    done
  done' "$work"
