#!/usr/bin/env bash
# Times the show's end from a key press to the saver's exit, on the demo saver
# (pictures, a Flash movie, a clip and music: what the main thread is busy
# with when the key comes) and, as the floor in the same run, on a saver of
# one still picture without music. The RUNS launches of the demo (default 10)
# get their keys spread over its first round of six items (about 26 s), so
# the presses fall on every kind of item and on the moves between them.
# Prints the median and the worst of each. LOAD=n keeps n busy loops running
# meanwhile, as a loaded machine would (default 0).
# Usage: [RUNS=n] [LOAD=n] key-exit.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
runs=${RUNS:-10}
load=${LOAD:-0}
cmake --build "$build" --target Drowsel drowsel-pack demo_saver >/dev/null

work=$(mktemp -d)
loops=()
finish() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
cp "$build"/demo/sunset.bmp "$work/"
awk '/^\[Media\]/ { print "[Media]\nNumber=1\nItem0=C:\\Drowsel Still\\sunset.bmp\nItemCaption0=Sunset"; skip = 1; next }
     /^\[Music\]/ { print "[Music]\nNumber=0"; skip = 1; next }
     /^\[/ { skip = 0 } !skip' tools/package/demo-config.dat >"$work/config.dat"
"$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/Drowsel Still" "$work/pack.tmp" \
  "$work/sunset.bmp" "$work/config.dat"

for ((i = 0; i < load; i++)); do
  timeout 900 sh -c 'while :; do :; done' &
  loops+=($!)
done

export GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  work=$0
  # One launch: the key after $2 s, then the time until the saver has ended.
  press() {
    local saver=$1 delay=$2 home
    home=$(mktemp -d "$work/home.XXXX")
    mkdir -p "$home/data" "$home/run" && chmod 700 "$home/run"
    xdotool mousemove 20 20
    (XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run "$saver" /s >/dev/null 2>&1; date +%s%N >"$home/end.tmp" && mv "$home/end.tmp" "$home/end") &
    sleep "$delay"
    local sent
    sent=$(date +%s%N)
    xdotool key space
    for ((t = 0; t < 1200; t++)); do [ -e "$home/end" ] && break; sleep 0.05; done
    if [ -e "$home/end" ]; then
      echo "$4 key to exit: $(( ($(cat "$home/end") - sent) / 1000000 )) ms"
    else
      echo "$4 no exit"
      pkill -KILL -P "$!" 2>/dev/null || true
    fi
    wait
  }
  for ((run = 0; run < $2; run++)); do
    press "$0/Drowsel Still" "$(awk -v r="$run" "BEGIN { print 6 + r * 0.7 }")" x floor
    press "$1" "$(awk -v r="$run" -v n="$2" "BEGIN { print 4 + r * 26 / n }")" x show
  done' "$work" "$build/demo/Drowsel Demo" "$runs" 2>/dev/null | tee "$work/times"

for kind in show floor; do
  sed -n "s/^$kind key to exit: \([0-9]*\) ms$/\1/p" "$work/times" | sort -n | awk -v kind="$kind" -v load="$load" '
    { ms[NR] = $1 }
    END {
      if (NR == 0) { print kind ": no exit seen"; exit 1 }
      median = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2
      printf "%s, %d presses, %d busy loops: key to exit median %s ms, worst %d ms\n", kind, NR, load, median, ms[NR]
    }'
done
no=$(grep -c " no exit$" "$work/times" || true)
[ "$no" = 0 ] || echo "presses without an exit within 60 s: $no"
