#!/usr/bin/env bash
# Sets up, builds Drowsel and the demo screen saver (a copy of Drowsel with a
# package of pictures and a config.dat), and starts the demo full-screen with
# "/s". Extra arguments go to the program. Without a display it plays under
# Xvfb for DEMO_SECONDS (default 15), saves a screenshot, then ends the show
# with a key press as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Drowsel demo_saver

saver="build/default/demo/Drowsel Demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$saver" /s "$@"
fi

shot=build/default/demo/screenshot.png
export DEMO_SECONDS=${DEMO_SECONDS:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  saver=$1 shot=$2
  shift 2
  "$saver" /s "$@" &
  pid=$!
  sleep "$DEMO_SECONDS"
  import -window root "$shot" && echo "screenshot of the show: $shot"
  xdotool key space
  code=0
  wait "$pid" || code=$?
  echo "the show ended on a key press with exit code $code"
  exit "$code"' demo "$saver" "$shot" "$@"
