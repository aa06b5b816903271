#!/usr/bin/env bash
# Sets up, builds and runs every test: unit and integration tests (headless on
# Qt's offscreen platform), end-to-end tests under a real X server (Xvfb), the
# threaded tests again under ThreadSanitizer, the headless tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a
# short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

# Everything, under one X server; headless tests ask for Qt's offscreen platform themselves.
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --test-dir build/ci --output-on-failure -j "$jobs" --timeout 300

# The threaded tests once more, under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target thread_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads --timeout 600

# The headless tests once more, with memory and undefined-behaviour checks.
# Leaks are not checked: the desktop libraries keep theirs until exit.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS="detect_leaks=0" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE gui-e2e --timeout 600

# Fuzz targets, each for a bounded time on a corpus the build directory keeps.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
fuzz_seconds=${FUZZ_SECONDS:-20}
for f in $(find build/fuzz/tests/fuzz -type f -name 'fuzz_*' -executable | sort); do
  name=$(basename "$f")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] || seeds=
  echo "fuzzing $name for ${fuzz_seconds}s"
  "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    "$corpus" $seeds 2>&1 | tail -n 3
done
echo "all tests passed"
