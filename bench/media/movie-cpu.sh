#!/usr/bin/env bash
# CPU of one core while a 1280x720 clip at 30 frames a second (MPEG-4 part 2
# in AVI, 20 s) plays stretched over a 1920x1080 screen under Xvfb, and how
# many of its frames reach the screen. Usage: movie-cpu.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
cmake --build "$build" --target movie_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gst-launch-1.0 -q compositor name=c background=black ! videoconvert ! avenc_mpeg4 bitrate=4000000 \
  ! avimux ! filesink location="$work/clip.avi" \
  videotestsrc pattern=smpte num-buffers=600 ! video/x-raw,width=1280,height=720,framerate=30/1 ! c. \
  videotestsrc pattern=ball background-color=0x00000000 num-buffers=600 \
  ! video/x-raw,format=AYUV,width=1280,height=720,framerate=30/1 ! c.
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,openalsink:NONE
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/media/movie_bench" "$work/clip.avi"
