#!/usr/bin/env bash
# Hours of movies and music in a few minutes: a saver of one picture, one clip
# (2 s, with sound) and one music track (3 s) at a 1 s dwell plays at
# 1920x1080 under Xvfb, sound to whatever output the player finds. Prints the
# show's descriptors, resident memory and threads each minute, then each
# one's growth per hour from minute 2 on, against the goal of descriptors
# within 5 and memory within 10% of their minute-2 values at the end. The
# lines the show wrote to its terminal come last.
# Usage: media-soak.sh [minutes (SOAK_MINUTES, default 3)] [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-${SOAK_MINUTES:-3}}
build=${2:-build/ci}
((minutes >= 3)) || { echo "media-soak: at least 3 minutes" >&2; exit 2; }
cmake --build "$build" --target Drowsel drowsel-pack >/dev/null

work=$(mktemp -d /tmp/drowsel-media-soak-XXXXXX)
show=
trap '[[ -n $show ]] && kill "$show" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" HOME="$work" XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
convert -size 640x480 gradient:red-blue "BMP3:$work/picture.bmp"
gst-launch-1.0 -q videotestsrc pattern=ball num-buffers=30 ! video/x-raw,width=320,height=240,framerate=15/1 \
  ! jpegenc ! avimux name=mux ! filesink location="$work/clip.avi" \
  audiotestsrc num-buffers=30 samplesperbuffer=1470 ! audio/x-raw,rate=22050,channels=1 ! mux.
gst-launch-1.0 -q audiotestsrc num-buffers=60 samplesperbuffer=1102 ! audio/x-raw,rate=22050,channels=1 \
  ! wavenc ! filesink location="$work/track.wav"
printf '%s\r\n' "[Options]" "G_CheckCaption=0" "G_LblCaptionFont=Color=clYellow#Size=20#Name=DejaVu;Sans#Style=fsBold|" \
  "B_RadioIndex=1" "B_ColorSoild=clBlue" "G_CheckMove=0" "G_CheckClick=0" "G_CheckKey=0" "G_CheckBoxSplash=0" \
  "I_EdtTime=1" "I_Effects=149;" "V_ComVideoSize=0" "V_CheckMuteAudio=0" \
  "[Media]" "Number=2" 'Item0=C:\show\picture.bmp' 'Item1=C:\show\clip.avi' \
  "[Music]" "Number=1" 'Item0=C:\show\track.wav' >"$work/config.dat"
"$build/tools/package/drowsel-pack" "$build/player/Drowsel" "$work/Soak" "media-soak-$$" \
  "$work/picture.bmp" "$work/clip.avi" "$work/track.wav" "$work/config.dat"

# The show, under an X server of its own; its pid comes back through a file.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '"$0" /s 2>"$1/stderr" & echo $! >"$1/pid"; wait' \
  "$work/Soak" "$work" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/pid ]] && break; sleep 0.2; done
show=$(cat "$work/pid")

# /proc/PID: descriptors, resident kB, threads.
sample() {
  echo "$(ls "/proc/$show/fd" | wc -l) $(awk '/^VmRSS/ {r = $2} /^Threads/ {t = $2} END {print r, t}' "/proc/$show/status")"
}

# A clip or a track may be open or not at any instant: each minute takes a
# sample every 2 s and reports the fewest descriptors (what stays open) and
# the most memory and threads.
echo "minute  descriptors (fewest, most)  RSS MB (most)  threads (most)"
for ((m = 1; m <= minutes; ++m)); do
  fds=100000 most=0 rss=0 threads=0
  for ((i = 0; i < 30; ++i)); do
    sleep 2
    kill -0 "$show" 2>/dev/null || { echo "media-soak: the show ended in minute $m" >&2; exit 1; }
    read -r f r t < <(sample)
    fds=$((f < fds ? f : fds)) most=$((f > most ? f : most))
    rss=$((r > rss ? r : rss)) threads=$((t > threads ? t : threads))
  done
  printf '%6d  %11d %6d  %19.1f  %14d\n' "$m" "$fds" "$most" "${rss}e-3" "$threads"
  if ((m == 2)); then fds2=$fds rss2=$rss threads2=$threads; fi
done
kill "$show"
wait "$xvfb" 2>/dev/null || true
show=

hours=$(awk -v m="$minutes" 'BEGIN {print (m - 2) / 60}')
awk -v f="$fds" -v f2="$fds2" -v r="$rss" -v r2="$rss2" -v t="$threads" -v t2="$threads2" -v h="$hours" 'BEGIN {
  printf "growth per hour from minute 2: descriptors %+.0f, RSS %+.1f MB, threads %+.0f\n",
    (f - f2) / h, (r - r2) / 1000 / h, (t - t2) / h
  df = f - f2; dr = (r - r2) / r2 * 100
  printf "at the end against minute 2: descriptors %+d (goal within 5), RSS %+.1f%% (goal within 10%%): %s\n",
    df, dr, (df <= 5 && df >= -5 && dr <= 10 && dr >= -10) ? "met" : "NOT met"
}'
echo "lines the show wrote to its terminal: $(wc -l <"$work/stderr")"
head -3 "$work/stderr"
