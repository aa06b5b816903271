#!/usr/bin/env bash
# Sets up, builds Drowsel and the demo screen saver (a copy of Drowsel with a
# package of pictures and a config.dat), and starts the demo full-screen with
# "/s". Extra arguments go to the program. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Drowsel demo_saver

saver="build/default/demo/Drowsel Demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$saver" /s "$@"
fi
exec "$saver" /s "$@"
