#!/usr/bin/env bash
# A show of one Flash item, a 30 fps movie whose compressed file of about
# 120 KB inflates to PADDING bytes (default 120 MB, under the player's cut of
# 128 MB), full screen at 1920 x 1080: the peak memory (RSS) of the program
# and its engine processes, and the time from an exit key to the program's
# end, the key pressed at moments from the movie's start to well into its
# play. The floor: the same with a movie of a few kilobytes.
# Usage: [PADDING=bytes] flash-memory.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
padding=${PADDING:-125829120}
cmake --build "$build" --target Drowsel drowsel-pack drowsel-swf flash_files >/dev/null

work=$(mktemp -d); [ -n "${KEEP:-}" ] && echo "work: $work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
pack() {  # pack <saver name> <swf options...>
  local name=$1 dir="$work/files of $1"
  shift
  mkdir -p "$dir"
  "$build/tools/swf/drowsel-swf" "$dir/movie.swf" --width 800 --height 600 --frames 3000 --rate 30 --cws \
    --shape 30A0F0 --shape-size 120 --step 2 "$@"
  printf '%s\r\n' "[Options]" "G_CheckCaption=1" "G_ComCaption=4" "G_CheckLine=0" \
    "G_LblCaptionFont=Color=clYellow#Size=24#Name=DejaVu;Sans#Style=fsBold|" "G_CheckMove=0" "G_CheckClick=0" \
    "G_CheckKey=1" "G_CheckBoxSplash=0" "B_RadioIndex=1" "B_ColorSoild=clNavy" "I_EdtTime=3" "I_Effects=149;" \
    "F_RadioFlash=0" "F_ComFlashSize=0" "F_CheckMute=1" "[Media]" "Number=1" "Item0=C:\\$name\\movie.swf" \
    "ItemCaption0=A movie" >"$dir/config.dat"
  "$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/$name" "$work/$name.tmp" \
    "$dir/movie.swf" "$dir/config.dat"
}
pack "Drowsel Big" --padding "$padding"
pack "Drowsel Small"
ls -l "$work/files of Drowsel Big/movie.swf" | awk '{ printf "the big movie: %d bytes on disk\n", $5 }'

export HOME="$work" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE
mkdir -p -m 700 "$work/run"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  work=$0
  # The resident memory of a process and all below it, in kB.
  tree_rss() {
    ps -e -o pid=,ppid=,rss= | awk -v root="$1" "
      { parent[\$1] = \$2; rss[\$1] = \$3 }
      END { for (p in rss) { q = p; while (q != \"\" && q != root && q > 1) q = parent[q]; if (q == root) sum += rss[p] }
            print sum + 0 }"
  }
  now_ms() { date +%s%3N; }
  run() {  # run <saver> <seconds before the key>
    "$work/$1" /s >/dev/null 2>&1 &
    local pid=$! start peak=0 rss key end
    start=$(now_ms)
    while (( $(now_ms) - start < $2 * 1000 )); do
      rss=$(tree_rss "$pid"); (( rss > peak )) && peak=$rss
      sleep 0.1
    done
    xdotool key space
    key=$(now_ms)
    while kill -0 "$pid" 2>/dev/null; do
      rss=$(tree_rss "$pid"); (( rss > peak )) && peak=$rss
      if (( $(now_ms) - key > 30000 )); then kill -9 "$pid"; break; fi
      sleep 0.02
      [ -e "/proc/$pid/stat" ] && grep -q " Z " "/proc/$pid/stat" && break
    done
    wait "$pid" 2>/dev/null || true
    end=$(now_ms)
    echo "$1 $2 $((end - key)) $peak"
  }
  warm() {  # unpacks, fills the caches; keys until it ends
    "$work/$1" /s >/dev/null 2>&1 &
    local pid=$! tries
    sleep 4
    for ((tries = 0; tries < 20 && $(kill -0 "$pid" 2>/dev/null && echo 1 || echo 0); tries++)); do
      xdotool key space; sleep 1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  }
  warm "Drowsel Small"
  warm "Drowsel Big"
  for at in 1 2 3 4 5 6 8; do run "Drowsel Big" $at; done
  for at in 2 4 6; do run "Drowsel Small" $at; done
' "$work" | tee "$work/runs"
awk '{ printf "  %-5s movie, key at %s s: ends in %5d ms, peak %5.0f MB\n", $2, $3, $4, $5 / 1024 }' "$work/runs"
for kind in Big Small; do
  awk -v kind="$kind" '$2 == kind { print $4, $5 }' "$work/runs" | sort -n | awk -v kind="$kind" '
    { ms[NR] = $1; if ($2 > peak) peak = $2 }
    END { if (NR) printf "%s movie: exit key to end median %d ms, worst %d ms (%d runs); peak %.0f MB (process tree RSS)\n",
                         kind, ms[int((NR + 1) / 2)], ms[NR], NR, peak / 1024 }'
done
