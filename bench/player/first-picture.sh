#!/usr/bin/env bash
# Times the demo saver from its start to its first painted picture, process
# start, Qt's display connection and unpacking included. The saver is packed
# again with no effect enabled, so the first picture comes in whole: it
# counts as painted once nine places of it (a 3 x 3 grid over the picture)
# show their colours from the picture file. After one launch that is not timed
# (it unpacks the package and fills the caches of a new home, as any earlier
# start of a user's would have), it launches the saver RUNS times (default
# 25) and prints the median, the least and the worst. With BIG_BUFFERS=1 one
# more launch counts the screen-sized buffers made before the first picture.
# The saver's page faults by then are printed too: unlike the times, they do
# not depend on how busy the machine is.
# DROWSEL names another build's program to pack instead of this one's.
# Usage: [RUNS=n] [BIG_BUFFERS=1] [DROWSEL=program] first-picture.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
runs=${RUNS:-25}
cmake --build "$build" --target Drowsel drowsel-pack demo_saver first-picture big-buffers >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/demo/*.bmp "$work/"
sed 's/^I_Effects=.*/I_Effects=/' tools/package/demo-config.dat >"$work/config.dat"
"$build/tools/package/drowsel-pack" "${DROWSEL:-$build/player/Drowsel}" "$work/Drowsel Quick" "$work/pack.tmp" \
  "$work"/sunset.bmp "$work"/rings.bmp "$work"/chequers.bmp "$work"/hills.bmp "$work/config.dat"

# The first picture, 640 x 480, lies centred on the 1280 x 800 screen at
# 320,160 and shows as it is: the grid's colours are read from its file.
points=()
for y in 80 240 400; do
  for x in 106 320 533; do
    points+=("$((320 + x)),$((160 + y))=$(convert "$work/sunset.bmp" -format "%[hex:p{$x,$y}]" info:)")
  done
done
export POINTS="${points[*]}"
export XDG_DATA_HOME="$work/data" HOME="$work"
# Each launch is ended as soon as its picture shows, maybe while it opens its
# music: a JACK client killed then leaves JACK's shared lock taken, and every
# later one on the machine waits for it. The JACK sink is left out.
export GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE
export BIG_BUFFERS=${BIG_BUFFERS:-} BIG_BUFFER_LIB="$PWD/$build/bench/player/libbig-buffers.so"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  tool=$0/first-picture saver=$1 runs=$2
  read -ra points <<<"$POINTS"
  "$tool" "${points[@]}" "$saver" /s >/dev/null 2>&1 || true
  for ((run = 1; run <= runs; run++)); do "$tool" "${points[@]}" "$saver" /s; done
  if [ -n "$BIG_BUFFERS" ]; then
    BIG_BUFFER_BYTES=$((1280 * 800 * 4)) "$tool" "${points[@]}" /usr/bin/env LD_PRELOAD="$BIG_BUFFER_LIB" "$saver" /s 2>&1 |
      grep -E "^(big buffer|first picture)" >"$3"
  fi' "$PWD/$build/bench/player" "$work/Drowsel Quick" "$runs" "$work/buffers" 2>/dev/null | tee "$work/times"

sed -n 's/^first picture after \([0-9]*\) ms$/\1/p' "$work/times" | sort -n | awk '
  { ms[NR] = $1 }
  END {
    if (NR == 0) { print "no first picture seen"; exit 1 }
    median = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2
    printf "%d launches: median %s ms, min %d ms, worst %d ms\n", NR, median, ms[1], ms[NR]
  }'
sed -n 's/^page faults by then: \([0-9]*\)$/\1/p' "$work/times" | sort -n | awk '
  { f[NR] = $1 } END { if (NR) printf "page faults of the saver by its first picture: median %s\n", f[int((NR + 1) / 2)] }'
if [ -n "$BIG_BUFFERS" ]; then
  awk '/^first picture after/ { seen = $4 } /^big buffer/ { at[++n] = $6 }
    END { for (i = 1; i <= n; i++) if (at[i] <= seen) before++
          printf "screen-sized buffers before the first picture (%d ms): %d\n", seen, before }' "$work/buffers"
fi
