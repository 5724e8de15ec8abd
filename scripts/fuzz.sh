#!/usr/bin/env bash
# Builds the fuzzers with clang (address and undefined-behaviour sanitizers) and runs each: the record
# fuzzer over every record class kxrec knows, then the sound-file fuzzer (WAV and MIDI readers), then
# the code-text fuzzer (the code command's evaluator on a small scene), the BMP reader's fuzzer, the
# System.ini reader's fuzzer, and the stage fuzzer (a stage file played for 120 frames with drawing;
# each input is a whole stage, so it runs a hundredth of the count).
# Not part of the default build.
#   scripts/fuzz.sh [RUNS [SEED]]   (default 50000 runs from seed 1: the same inputs every time, so a
#   CI run fails only on a real change; give another seed, or many more runs, to search further)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50000}
seed=${2:-1}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKX_FUZZ=ON -DKX_SANITIZE=address,undefined,fuzzer-no-link -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target record_fuzz audio_fuzz expr_fuzz bmp_fuzz system_ini_fuzz stage_fuzz -- -j4

corpus=build-fuzz/corpus/records
mkdir -p "$corpus"
KX_FUZZ_SEEDS="$corpus" build-fuzz/bin/record_fuzz -runs=0 "$corpus" >/dev/null 2>&1
build-fuzz/bin/record_fuzz -runs="$runs" -seed="$seed" -max_total_time=300 -max_len=4096 -timeout=10 \
  -artifact_prefix=build-fuzz/ "$corpus"

corpus=build-fuzz/corpus/audio
mkdir -p "$corpus"
KX_FUZZ_SEEDS="$corpus" build-fuzz/bin/audio_fuzz -runs=0 "$corpus" >/dev/null 2>&1
build-fuzz/bin/audio_fuzz -runs="$runs" -seed="$seed" -max_total_time=300 -max_len=4096 -timeout=10 \
  -artifact_prefix=build-fuzz/audio- "$corpus"

corpus=build-fuzz/corpus/expr
mkdir -p "$corpus"
printf 'fA = ( C1 + 2 ) * rand(1, 6)' >"$corpus/seed1"
printf 'my.hp = tg.x_rel + pl.y_abs / 0' >"$corpus/seed2"
build-fuzz/bin/expr_fuzz -runs="$runs" -seed="$seed" -max_total_time=300 -max_len=6000 -timeout=10 \
  -artifact_prefix=build-fuzz/expr- "$corpus"

for target in bmp system_ini; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  KX_FUZZ_SEEDS="$corpus" build-fuzz/bin/${target}_fuzz -runs=0 "$corpus" >/dev/null 2>&1
  cp fuzz/seeds/$target/* "$corpus"/ 2>/dev/null || true
  build-fuzz/bin/${target}_fuzz -runs="$runs" -seed="$seed" -max_total_time=300 -max_len=4096 -timeout=10 \
    -artifact_prefix=build-fuzz/$target- "$corpus"
done

corpus=build-fuzz/corpus/stage
mkdir -p "$corpus"
KX_FUZZ_SEEDS="$corpus" build-fuzz/bin/stage_fuzz -runs=0 "$corpus" >/dev/null 2>&1
cp fuzz/seeds/stage/* "$corpus"/ 2>/dev/null || true
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-fuzz/bin/stage_fuzz -runs=$((runs / 100)) -seed="$seed" -max_total_time=300 \
  -max_len=65536 -timeout=30 -artifact_prefix=build-fuzz/stage- "$corpus"
