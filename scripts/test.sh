#!/usr/bin/env bash
# Checks the include floors, installs what the build needs, then builds and runs the whole test suite:
#   0. scripts/check-layers.sh (no build needed);
#   1. the normal build, every test;
#   1a. the player killed during saves (a fixed count; scripts/kill-saves.sh KILLS runs more);
#   2. an address- and undefined-behaviour-sanitizer build, every test;
#   2a. damaged copies of the demo game through the sanitizer build (a fixed sample;
#       scripts/damage-sweep.sh all runs every case);
#   2b. replays across builds: a demo stage replay recorded by the normal build (-O2) is played back
#       by the sanitizer build (-O0), and the other way round; then the demo's story route (title,
#       world map, the first stage) through both builds' player with --trace; the first frame and
#       field that differ are named;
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

  echo "== replays across builds"
  for pair in "build build-asan" "build-asan build"; do
    set -- $pair
    echo "recorded by $1, played back by $2"
    KX_ROUND_TRIP_PLAYER="$PWD/$2/bin/play_tests" ASAN_OPTIONS=detect_leaks=1 "$1/bin/play_tests" \
      --gtest_filter=ReplayRoundTripTest.AFreshProcessPlaysTheSavedReplayFrameForFrame --gtest_brief=1
  done
  cross=$(mktemp -d)
  # Title, new game, onto the world map's first node and into its stage, then walking and jumping.
  printf '%s\n' "30* 0 0" "1* 0 1" "10* 0 0" "1* 0 1" "40* 0 0" "1* 2 0" "5* 0 0" "1* 2 0" "5* 0 0" \
    "1* 4 0" "5* 0 0" "1* 0 1" "100* 0 0" "120* 2 0" "20* 2 1" "100* 2 0" >"$cross/route.txt"
  for b in build build-asan; do
    build/bin/kxbuild demo "$cross/$b" >/dev/null
    XDG_RUNTIME_DIR="$cross" "$b/bin/kestrix" --game "$cross/$b" --headless --unpaced --input "$cross/route.txt" \
      --frames 560 --trace "$cross/$b.jsonl" >/dev/null 2>&1
  done
  KX_TRACE_A="$cross/build.jsonl" KX_TRACE_B="$cross/build-asan.jsonl" build/bin/play_tests --gtest_brief=1 \
    --gtest_also_run_disabled_tests --gtest_filter=ReplayTraceFieldsTest.DISABLED_TheNamedTracesAgree
  rm -rf "$cross"

  echo "== thread sanitizer (thread layer, and the stage's hold loops on their own thread)"
  cmake -S . -B build-tsan -G Ninja -DKX_SANITIZE=thread -DKX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-tsan --target thread_tests hold_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/thread_tests --gtest_output="xml:$timings/tsan.xml"
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/hold_tests --gtest_output="xml:$timings/tsan-hold.xml"

  if command -v clang++ >/dev/null; then
    echo "== fuzzers (a fixed run of each)"
    scripts/fuzz.sh 2>&1 | tail -n 3
  fi
fi
