#!/usr/bin/env bash
# Builds the fuzzers with clang (address and undefined-behaviour sanitizers) and runs each: the record
# fuzzer over every record class kxrec knows, then the sound-file fuzzer (WAV and MIDI readers), then
# the code-text fuzzer (the code command's evaluator on a small scene), the BMP reader's fuzzer, the
# System.ini reader's fuzzer, and the stage fuzzer (a stage file played for 120 frames with drawing;
# each input is a whole stage, so it runs a hundredth of the count; its seeds, every one of which each
# run plays, include the demo stages with their stored doubles set to NaN, infinities and the ends of
# the double range).
# Not part of the default build.
#   scripts/fuzz.sh [RUNS [SEED]]   (default 50000 runs from seed 1: the same inputs every time, so a
#   CI run fails only on a real change; give another seed, or many more runs, to search further)
#   scripts/fuzz.sh build           (builds the fuzzers and runs nothing)
# The fuzzers run side by side (as many at once as there are cores; the stage fuzzer, the longest,
# first), each into its own log under build-fuzz/NAME.log. At the end each one's last "Done" line is
# shown, and the log of any that failed; a failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50000}
seed=${2:-1}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKX_FUZZ=ON -DKX_SANITIZE=address,undefined,fuzzer-no-link -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target record_fuzz audio_fuzz expr_fuzz bmp_fuzz system_ini_fuzz stage_fuzz -- -j4 \
  >build-fuzz/build.log 2>&1 || { tail -n 40 build-fuzz/build.log >&2; exit 1; }
[ "$runs" = build ] && exit 0

jobs=$(nproc)
names=()
declare -A pids
# fuzz NAME CORPUS RUNS MAX_LEN TIMEOUT [SEED FILES...]: seeds the corpus (the fuzzer's own seeds, then the
# files), then runs the fuzzer in the background into build-fuzz/NAME.log.
fuzz() {
  local name=$1 corpus=build-fuzz/corpus/$2 count=$3 len=$4 limit=$5
  shift 5
  mkdir -p "$corpus"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
  (
    KX_FUZZ_SEEDS="$corpus" build-fuzz/bin/$name -runs=0 "$corpus" >/dev/null 2>&1 || true
    if [ $# -gt 0 ]; then cp "$@" "$corpus"/ 2>/dev/null || true; fi
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-fuzz/bin/$name -runs="$count" -seed="$seed" -max_total_time=300 \
      -max_len="$len" -timeout="$limit" -artifact_prefix=build-fuzz/$name- "$corpus"
  ) >"build-fuzz/$name.log" 2>&1 &
  pids[$name]=$!
  names+=("$name")
}

mkdir -p build-fuzz/corpus/expr
printf 'fA = ( C1 + 2 ) * rand(1, 6)' >build-fuzz/corpus/expr/seed1
printf 'my.hp = tg.x_rel + pl.y_abs / 0' >build-fuzz/corpus/expr/seed2
# The stage fuzzer's inputs are whole stages played with drawing: it runs first, and a hundredth of the count.
fuzz stage_fuzz stage $((runs / 100)) 65536 30 fuzz/seeds/stage/*
fuzz record_fuzz records "$runs" 4096 10
fuzz audio_fuzz audio "$runs" 4096 10
fuzz expr_fuzz expr "$runs" 6000 10
fuzz bmp_fuzz bmp "$runs" 4096 10 fuzz/seeds/bmp/*
fuzz system_ini_fuzz system_ini "$runs" 4096 10 fuzz/seeds/system_ini/*

status=0
for name in "${names[@]}"; do
  wait "${pids[$name]}" && continue
  status=1
  echo "$name failed:" >&2
  tail -n 30 "build-fuzz/$name.log" >&2
done
for name in "${names[@]}"; do echo "$name: $(grep -E '^Done [0-9]+ runs' "build-fuzz/$name.log" | tail -n 1)"; done
exit "$status"
