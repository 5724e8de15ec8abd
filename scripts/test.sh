#!/usr/bin/env bash
# Checks the include floors, installs what the build needs, then builds and runs the whole test suite:
#   0. scripts/check-layers.sh (no build needed);
#   1. the normal build, every test;
#   1a. the player killed during saves (a fixed count; scripts/kill-saves.sh KILLS runs more);
#   2. an address- and undefined-behaviour-sanitizer build, every test;
#   2a. damaged copies of the demo game through the sanitizer build (a fixed sample;
#       scripts/damage-sweep.sh all runs every case);
#   3. a thread-sanitizer build of the thread layer's tests and the stage's hold-loop tests.
# KX_QUICK=1 runs only the first step. At the end (also after a failure) it prints the ten slowest
# tests of each run, so that a test drifting towards its time limit shows before it reaches it.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== include floors"
scripts/check-layers.sh
scripts/setup-debian.sh

timings=$PWD/build/test-timings
rm -rf "$timings"
mkdir -p "$timings"
slowest() {
  local status=$?
  scripts/slowest-tests.sh "normal build" "$timings/normal.xml" || true
  scripts/slowest-tests.sh "address and undefined-behaviour sanitizers" "$timings/asan.xml" || true
  scripts/slowest-tests.sh "thread sanitizer" "$timings/tsan.xml" || true
  scripts/slowest-tests.sh "thread sanitizer (holds)" "$timings/tsan-hold.xml" || true
  exit "$status"
}
trap slowest EXIT

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== normal build"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" --output-junit "$timings/normal.xml"

echo "== kills during saves"
scripts/kill-saves.sh 12 1 build

if [ "${KX_QUICK:-0}" != 1 ]; then
  echo "== address and undefined-behaviour sanitizers"
  scripts/build.sh build-asan -DKX_SANITIZE=address,undefined -DKX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --output-junit "$timings/asan.xml"

  echo "== damaged game folders (sample, sanitizer build)"
  scripts/damage-sweep.sh sample build-asan

  echo "== thread sanitizer (thread layer, and the stage's hold loops on their own thread)"
  cmake -S . -B build-tsan -G Ninja -DKX_SANITIZE=thread -DKX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-tsan --target thread_tests play_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/thread_tests --gtest_output="xml:$timings/tsan.xml"
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/play_tests --gtest_filter='HoldLoopTest.*:HoldCmdsTest.*' \
    --gtest_output="xml:$timings/tsan-hold.xml"

  if command -v clang++ >/dev/null; then
    echo "== fuzzers (a fixed run of each)"
    scripts/fuzz.sh 2>&1 | tail -n 3
  fi
fi
