#!/usr/bin/env bash
# Sets up, builds Drowsel and the demo screen saver (a copy of Drowsel with a
# package of pictures and a config.dat), and starts the demo with the given
# arguments: "/s" (full-screen, the default without arguments) or "/c" (the
# information window). Without a display it runs under Xvfb for DEMO_SECONDS
# (default 15), saves a screenshot, then ends as a user would: a key press
# ends the show, a click on its Close button the information window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Drowsel demo_saver

[ $# -gt 0 ] || set -- /s
saver="build/default/demo/Drowsel Demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$saver" "$@"
fi

shot=build/default/demo/screenshot.png
export DEMO_SECONDS=${DEMO_SECONDS:-15}
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  saver=$1 shot=$2
  shift 2
  "$saver" "$@" &
  pid=$!
  sleep "$DEMO_SECONDS"
  import -window root "$shot" && echo "screenshot: $shot"
  code=0
  mode=$(printf "%s" "${1:-}" | tr "[:upper:]" "[:lower:]")
  if [[ $mode == */c* ]]; then
    window=$(xdotool search --pid "$pid" | head -n 1)
    xdotool mousemove --window "$window" 335 237 click 1
    wait "$pid" || code=$?
    echo "the information window closed on its Close button with exit code $code"
  else
    xdotool key space
    wait "$pid" || code=$?
    echo "the show ended on a key press with exit code $code"
  fi
  exit "$code"' demo "$saver" "$shot" "$@"
