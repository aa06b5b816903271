#!/usr/bin/env bash
# The Flash control on a 1920 x 1080 X screen: a movie's turn to its first
# frame with the engine prepared, and processor time and memory while a
# 30 fps movie plays. Usage: flash-bench.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
cmake --build "$build" --target flash-bench >/dev/null
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/flash/flash-bench" 2>/dev/null
