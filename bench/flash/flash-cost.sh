#!/usr/bin/env bash
# The cost of a Flash item against a browser, in one run on one X screen of
# 1920 x 1080: the same 800 x 600, 30 fps movie, full screen, with the same
# Ruffle files, played by a Drowsel show (with a caption) and by Debian's
# chromium on a plain page that loads ruffle.js and the movie. Prints the
# processor time of each process tree over MEASURE_SECONDS (default 10) and its split
# into the main process, the renderers and the rest; then the time from a
# show's start to the movie's first frame on screen (RUNS launches, default
# 7, median and worst), the engine's start included, beside the same for a
# picture, the floor of a show's start, and for the movie coming after a
# picture that stands 1 s (its turn comes at about that floor plus the
# second). Installs chromium when it is missing; both draw without a GPU.
# Usage: [MEASURE_SECONDS=n] [RUNS=n] flash-cost.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
seconds=${MEASURE_SECONDS:-10}
runs=${RUNS:-7}
if ! command -v chromium >/dev/null; then
  echo "installing Debian's chromium for the comparison" >&2
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends chromium >/dev/null
fi
cmake --build "$build" --target Drowsel drowsel-pack drowsel-swf flash_files first-picture >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
share=$PWD/$build/share/drowsel/flash
"$build/tools/swf/drowsel-swf" "$work/movie.swf" --width 800 --height 600 --frames 3000 --rate 30 \
  --shape 30A0F0 --shape-size 120 --step 2
pack() {  # pack <saver name> <dwell in seconds> <item file>...
  local name=$1 dwell=$2 dir="$work/files of $1" items=() i=0 file
  shift 2
  mkdir -p "$dir"
  for file in "$@"; do
    cp "$file" "$dir/"
    items+=("Item$i=C:\\$name\\$(basename "$file")" "ItemCaption$i=An item")
    i=$((i + 1))
  done
  printf '%s\r\n' "[Options]" "G_CheckCaption=1" "G_ComCaption=4" "G_CheckLine=0" \
    "G_LblCaptionFont=Color=clYellow#Size=24#Name=DejaVu;Sans#Style=fsBold|" "G_CheckMove=0" "G_CheckClick=0" \
    "G_CheckKey=1" "G_CheckBoxSplash=0" "B_RadioIndex=1" "B_ColorSoild=clNavy" "I_EdtTime=$dwell" "I_Effects=" \
    "I_ComImagesize=0" "F_RadioFlash=0" "F_ComFlashSize=0" "F_CheckMute=1" "[Media]" "Number=$#" \
    "${items[@]}" >"$dir/config.dat"
  local packed=()
  for file in "$@"; do packed+=("$dir/$(basename "$file")"); done
  "$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/$name" "$work/$name.tmp" \
    "${packed[@]}" "$dir/config.dat"
}
pack "Drowsel Flash" 3 "$work/movie.swf"
convert -size 64x48 xc:"#FFFFE6" "bmp3:$work/plain.bmp"
pack "Drowsel Picture" 3 "$work/plain.bmp"
pack "Drowsel After" 1 "$work/plain.bmp" "$work/movie.swf"
cat >"$work/page.html" <<PAGE
<!doctype html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: black; }
ruffle-player { display: block; width: 100%; height: 100%; }</style>
<script src="file://$share/ruffle/ruffle.js"></script></head>
<body><script>
window.RufflePlayer = window.RufflePlayer || {};
const player = window.RufflePlayer.newest().createPlayer();
document.body.appendChild(player);
player.load({ url: "file://$work/movie.swf", autoplay: "on", splashScreen: false, unmuteOverlay: "hidden",
              letterbox: "off", preferredRenderer: "canvas", quality: "high" });
</script></body></html>
PAGE

export HOME="$work" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE
mkdir -p -m 700 "$work/run"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  work=$0 seconds=$1 runs=$2 tool=$3
  tree() {  # the process and all below it
    ps -e -o pid=,ppid= | awk -v root="$1" "{ parent[\$1] = \$2 }
      END { for (p in parent) { q = p; while (q != \"\" && q != root && q > 1) q = parent[q]; if (q == root) print p } }"
  }
  # The fields of /proc/PID/stat after the name, which may hold blanks: from the state (field 3) on.
  stat_after_name() { sed -n "s/^.*) //p" "/proc/$1/stat" 2>/dev/null; }
  ticks() {  # user and system time, fields 14 and 15
    local rest
    rest=$(stat_after_name "$1")
    [ -n "$rest" ] || { echo 0; return; }
    awk "{ print \$12 + \$13 }" <<<"$rest"
  }
  kind() {  # main, renderer or other: the renderers are what the zygote forks
    local type parent
    [ "$1" = "$2" ] && { echo main; return; }
    # chromium writes its arguments back as one line, the engine as they came
    type=$(tr "\0" " " <"/proc/$1/cmdline" 2>/dev/null | grep -o -- "--type=[a-z-]*" | head -n 1 | sed "s/^--type=//")
    parent=$(stat_after_name "$1" | awk "{ print \$2 }")
    if [ "$type" = renderer ] || { [ "$type" = zygote ] && tr "\0" " " <"/proc/$parent/cmdline" 2>/dev/null |
         grep -q -- "--type=zygote"; }; then echo renderer; else echo other; fi
  }
  measure() {  # measure <name> <root pid>
    local root=$2 p before=() kinds=() total=0 main=0 renderer=0 other=0 i=0 hz
    hz=$(getconf CLK_TCK)
    local pids=($(tree "$root"))
    for p in "${pids[@]}"; do before+=($(ticks "$p")); kinds+=($(kind "$p" "$root")); done
    sleep "$seconds"
    for p in "${pids[@]}"; do
      local used=$(( $(ticks "$p") - ${before[$i]} ))
      (( used < 0 )) && used=0
      case ${kinds[$i]} in main) main=$((main + used));; renderer) renderer=$((renderer + used));; *) other=$((other + used));; esac
      i=$((i + 1))
    done
    total=$((main + renderer + other))
    awk -v n="$1" -v t=$total -v m=$main -v r=$renderer -v o=$other -v s="$seconds" -v hz="$hz" -v c=${#pids[@]} "BEGIN {
      f = 100 / (s * hz); printf \"%-9s tree %5.1f%% of a core (main %5.1f%%, renderer %5.1f%%, other %5.1f%%; %d processes)\n\",
      n, t * f, m * f, r * f, o * f, c; print n, t * f > \"/dev/stderr\" }"
  }
  end_show() {  # keys until it ends
    local tries
    for ((tries = 0; tries < 20; tries++)); do kill -0 "$1" 2>/dev/null || break; xdotool key space; sleep 0.5; done
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  }
  "$work/Drowsel Flash" /s >/dev/null 2>&1 &
  show=$!
  sleep 6
  measure Drowsel "$show" 2>>"$work/trees"
  end_show "$show"
  # The engine of Drowsel draws without a GPU: so does the browser.
  chromium --no-sandbox --disable-gpu --user-data-dir="$work/chromium" --kiosk --window-position=0,0 --window-size=1920,1080 \
    --no-first-run --disable-features=Translate --allow-file-access-from-files "file://$work/page.html" >/dev/null 2>&1 &
  browser=$!
  sleep 6
  measure chromium "$browser" 2>>"$work/trees"
  kill "$browser"; wait "$browser" 2>/dev/null || true
  # The first frame: the square covers 440, 540 on the first 50 frames.
  for ((run = 0; run < runs; run++)); do
    "$tool" 440 540 30A0F0 "$work/Drowsel Flash" /s 2>/dev/null | sed "s/^/flash /"
    "$tool" 960 540 FFFFE6 "$work/Drowsel Picture" /s 2>/dev/null | sed "s/^/picture /"
    "$tool" 440 540 30A0F0 "$work/Drowsel After" /s 2>/dev/null | sed "s/^/after /"
  done >"$work/firsts"
' "$work" "$seconds" "$runs" "$PWD/$build/bench/player/first-picture"
awk '{ v[$1] = $2 } END { if (v["chromium"] > 0) printf "Drowsel / chromium: %.2f times\n", v["Drowsel"] / v["chromium"] }' "$work/trees"
for kind in flash picture after; do
  sed -n "s/^$kind first picture after \([0-9]*\) ms$/\1/p" "$work/firsts" | sort -n | awk -v kind="$kind" '
    { ms[NR] = $1 } END { if (NR == 0) { printf "%s: never on screen\n", kind; exit }
      what = kind == "after" ? "flash item after a 1 s picture" : kind " item"
      printf "start to first frame of a %s: median %d ms, worst %d ms (%d launches)\n", what, ms[int((NR + 1) / 2)], ms[NR], NR }'
done
