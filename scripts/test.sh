#!/usr/bin/env bash
# Checks the include floors, installs what the build needs, then builds and runs the whole test suite:
#   0. scripts/check-layers.sh (no build needed); after the install, the format (scripts/format.sh --check)
#      and the names docs/architecture.md, docs/development.md and docs/running.md quote
#      (scripts/check-doc-names.sh);
#   1. the normal build, every test;
#   1a. the player killed during saves (a fixed count; scripts/kill-saves.sh KILLS runs more);
#   1b. the player under what the system refuses it: a failed call of each kind, a refused thread,
#       resource limits, closed standard streams, a deleted working folder (a fixed sample;
#       scripts/fault-sweep.sh all runs the whole sweep);
#   2. an address- and undefined-behaviour-sanitizer build, every test (but the replays that 2b runs in it);
#   2a. damaged copies of the demo game through the sanitizer build (a fixed sample;
#       scripts/damage-sweep.sh all runs every case), and the demo stages test-played with stored
#       doubles set to NaN or the end of the double range (a fixed sample; scripts/nonfinite-sweep.sh
#       all runs every double with six values), and the demo with stored integers set to the ends of
#       their range (a fixed sample; scripts/int-sweep.sh all runs every integer with every value);
#   2b. replays across builds: every demo stage's replay, and the replays a whole-game run saved,
#       recorded by the normal build (-O2) are played back by the sanitizer build (-O0), and the other
#       way round; then the demo's story route (title,
#       world map, the first stage) through both builds' player with --trace; the first frame and
#       field that differ are named;
#   3. a thread-sanitizer build of the thread layer's tests, the stage's hold-loop tests and the sound
#      layer's tests (the mix's device thread and the synthesiser's loader beside the window thread);
#   4. fixed runs of the fuzzers (scripts/fuzz.sh, when clang is there).
# KX_QUICK=1 runs only the first step. At the end (also after a failure) it prints the ten slowest
# tests of each run, so that a test drifting towards its time limit shows before it reaches it.
# Steps that mostly wait or run one program at a time leave cores idle, so some run side by side:
# the sanitizer build (at a lower priority) beside steps 1 and 1a; the thread-sanitizer and fuzzer
# builds (at a lower priority) beside steps 2 to 2b; the damage, non-finite and integer samples' cases with
# each other and with the replays; the three thread-sanitizer runs; the fuzzers with each other. Their output is shown
# in the order above.
# The sanitizer run sets KX_TEST_SAMPLED=1: long sweeps and randomised loops take their smaller fixed
# sample there (each test says which count runs where); the normal build runs the full counts. The
# replays of every demo stage and of the whole-game run are left out of the sanitizer run's ctest:
# step 2b runs them in the sanitizer build, both ways.
# Both builds run each test binary as a few processes (KX_TEST_SHARDED); the slowest tests are read
# from the binaries' own XML reports.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== include floors"
scripts/check-layers.sh
scripts/setup-debian.sh
echo "== format and the architecture page's names"
scripts/format.sh --check
scripts/check-doc-names.sh

timings=$PWD/build/test-timings
rm -rf "$timings"
mkdir -p "$timings"
# bg NAME COMMAND...: starts COMMAND in its own process group, its output into a log; fg NAME waits
# for it, shows the log and returns its status.
declare -A bg_pid
bg() {
  local name=$1
  shift
  setsid "$@" >"$timings/$name.log" 2>&1 &
  bg_pid[$name]=$!
}
fg() {
  local name=$1 status=0
  wait "${bg_pid[$name]}" || status=$?
  unset "bg_pid[$name]"
  cat "$timings/$name.log"
  return "$status"
}
# merge DIR NAME: the test binaries' reports of the build in DIR as one file.
merge() {
  if ls "$1"/test-xml/*.xml >/dev/null 2>&1; then cat "$1"/test-xml/*.xml >"$timings/$2.xml"; fi
}
slowest() {
  local status=$? pid
  # A failure stops what still runs in the background.
  for pid in "${bg_pid[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  merge build normal
  merge build-asan asan
  scripts/slowest-tests.sh "normal build" "$timings/normal.xml" || true
  scripts/slowest-tests.sh "address and undefined-behaviour sanitizers" "$timings/asan.xml" || true
  scripts/slowest-tests.sh "thread sanitizer" "$timings/tsan.xml" || true
  scripts/slowest-tests.sh "thread sanitizer (holds)" "$timings/tsan-hold.xml" || true
  scripts/slowest-tests.sh "thread sanitizer (sound)" "$timings/tsan-audio.xml" || true
  exit "$status"
}
trap slowest EXIT

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The tests that need a display start an X server of their own. The caller's display stays out of the
# run: a player that inherits one with no session bus behind it has libdbus look for the bus through
# it, and that search loses a block the sanitizer build reports as a leak.
unset DISPLAY WAYLAND_DISPLAY

echo "== normal build"
scripts/build.sh build -DKX_TEST_SHARDED=ON
if [ "${KX_QUICK:-0}" != 1 ]; then
  # The sanitizer build, at a lower priority, takes the cores that the normal build's tests and the
  # kills leave idle while they wait for their programs and files.
  bg asan-build nice -n 10 \
    scripts/build.sh build-asan -DKX_SANITIZE=address,undefined -DKX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
      -DKX_TEST_SHARDED=ON
fi
rm -rf build/test-xml build-asan/test-xml
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== kills during saves"
scripts/kill-saves.sh 12 1 build

echo "== what the system refuses (sample)"
KX_SWEEP_JOBS="$jobs" scripts/fault-sweep.sh sample build

if [ "${KX_QUICK:-0}" != 1 ]; then
  echo "== address and undefined-behaviour sanitizers"
  fg asan-build
  # The thread-sanitizer build and the fuzzers' build, at a lower priority, take the cores that the
  # sanitizer run and the steps after it leave idle.
  bg later-builds nice -n 10 sh -c '
    cmake -S . -B build-tsan -G Ninja -DKX_SANITIZE=thread -DKX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
    cmake --build build-tsan --target thread_tests hold_tests audio_tests &&
    if command -v clang++ >/dev/null; then scripts/fuzz.sh build; fi'
  KX_TEST_SAMPLED=1 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(ReplayRoundTripTest\..*FrameForFrame|DemoReplayTest\.)'

  # The damage samples (their cases side by side) and the replays across builds run together.
  bg damage env KX_SWEEP_JOBS="$jobs" scripts/damage-sweep.sh sample build-asan
  bg nonfinite env KX_SWEEP_JOBS="$jobs" scripts/nonfinite-sweep.sh sample build-asan
  bg ints env KX_SWEEP_JOBS="$jobs" scripts/int-sweep.sh sample build-asan
  cross=$(mktemp -d)
  for pair in "build build-asan" "build-asan build"; do
    set -- $pair
    # Every demo stage's replay, and the replays a whole-game run saved.
    bg "replay-$1" env KX_ROUND_TRIP_PLAYER="$PWD/$2/bin/play_tests" ASAN_OPTIONS=detect_leaks=1 sh -c \
      "'$1/bin/play_tests' --gtest_filter='ReplayRoundTripTest.*FrameForFrame*' --gtest_brief=1 &&
       '$1/bin/shell_tests' --gtest_filter='DemoReplayTest.*' --gtest_brief=1"
  done
  # Title, new game, onto the world map's first node and into its stage (the whole-game tests' route
  # piece), then walking and jumping.
  { echo "30* 0 0"; grep -v -e '^@ ' -e '^shot ' tests/shell/data/routes/new_game_first_stage.txt
    printf '%s\n' "120* 2 0" "20* 2 1" "100* 2 0"; } >"$cross/route.txt"
  build/bin/kxbuild demo "$cross/build" >/dev/null
  cp -a "$cross/build" "$cross/build-asan"
  for b in build build-asan; do
    # Each player its own runtime folder, as the instance lock there admits one at a time.
    mkdir -p "$cross/run-$b"
    bg "trace-$b" env XDG_RUNTIME_DIR="$cross/run-$b" "$b/bin/kestrix" --game "$cross/$b" --headless --unpaced \
      --input "$cross/route.txt" --frames 560 --trace "$cross/$b.jsonl"
  done

  echo "== damaged game folders (sample, sanitizer build)"
  fg damage
  echo "== stages with doubles that are no numbers or huge (sample, sanitizer build)"
  fg nonfinite
  echo "== stored integers at the ends of their range (sample, sanitizer build)"
  fg ints
  echo "== replays across builds"
  for pair in "build build-asan" "build-asan build"; do
    set -- $pair
    echo "recorded by $1, played back by $2"
    fg "replay-$1"
  done
  # The players' own output shows only when one fails; their traces are compared.
  for b in build build-asan; do
    fg "trace-$b" >/dev/null || { echo "the $b player's run failed:" >&2; tail -n 20 "$timings/trace-$b.log" >&2; exit 1; }
  done
  KX_TRACE_A="$cross/build.jsonl" KX_TRACE_B="$cross/build-asan.jsonl" build/bin/play_tests --gtest_brief=1 \
    --gtest_also_run_disabled_tests --gtest_filter=ReplayTraceFieldsTest.DISABLED_TheNamedTracesAgree
  rm -rf "$cross"

  echo "== thread sanitizer (thread layer, the stage's hold loops on their own thread, the sound layer)"
  # Their output shows only when one of them failed.
  fg later-builds >"$timings/later-builds.out" || { cat "$timings/later-builds.out"; exit 1; }
  # The sanitizer's reports go to files, shown when a run fails: the sound device's search quiets
  # stderr for a while, and a report written then would be lost.
  tsan="halt_on_error=1 log_path=$timings/tsan-report"
  tsan_failed() {
    cat "$timings"/tsan-report.* 2>/dev/null || true
    exit 1
  }
  bg tsan-hold env TSAN_OPTIONS="$tsan" build-tsan/bin/hold_tests --gtest_output="xml:$timings/tsan-hold.xml"
  bg tsan-audio env TSAN_OPTIONS="$tsan" build-tsan/bin/audio_tests --gtest_output="xml:$timings/tsan-audio.xml"
  TSAN_OPTIONS="$tsan" build-tsan/bin/thread_tests --gtest_output="xml:$timings/tsan.xml" || tsan_failed
  fg tsan-hold || tsan_failed
  fg tsan-audio || tsan_failed

  if command -v clang++ >/dev/null; then
    echo "== fuzzers (a fixed run of each)"
    scripts/fuzz.sh 20000 2>&1 | tail -n 60
  fi
fi
