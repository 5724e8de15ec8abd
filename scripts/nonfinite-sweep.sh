#!/usr/bin/env bash
# Plays each demo stage with one of its stored doubles overwritten, through the test program
# (tests/shell/probe) built with the sanitizers: every double the stage file stores (kxrec floats
# lists where they are: the stage's settings, its background layers, the move commands of its
# characters' flows), in turn set to NaN, +inf, -inf, 1e300, -1e300 and 1e-300. Each case test-plays
# the stage headless for a few hundred frames: walking right, jumping, walking back.
#
# A case passes when the program returns by itself (no signal, no sanitizer report, within the time
# limit) and either
#   - played its frames to the end (status 0); or
#   - stopped with its failure status (1), its report naming the stage file (a file refused as damaged).
#
#   scripts/nonfinite-sweep.sh [all|sample [BUILD]]   (default: sample, with the build in build-asan/)
# "sample" takes the first double of each stored member (gravity, a layer's rates, a move command's
# turn factor, ...) with NaN and -1e300 (about thirty cases); "all" runs every double of every stage
# with every value. KX_SWEEP_SHARD=K/N runs only the cases whose number is K
# modulo N; KX_SWEEP_JOBS=J runs J cases at a time; KX_SWEEP_FRAMES=F plays F frames (default 300).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sweep-lib.sh
which=${1:-sample}
build=${2:-build-asan}
probe=$PWD/$build/bin/shell_probe
kxbuild=$PWD/$build/bin/kxbuild
kxrec=$PWD/$build/bin/kxrec
for tool in "$probe" "$kxbuild" "$kxrec"; do
  [ -x "$tool" ] || { echo "nonfinite-sweep: $tool is missing (build first)" >&2; exit 2; }
done
case "$which" in all | sample) ;; *) echo "usage: scripts/nonfinite-sweep.sh [all|sample [BUILD]]" >&2; exit 2 ;; esac

frames=${KX_SWEEP_FRAMES:-300}
sweep_start nonfinite_sweep

# Right for two seconds with a jump now and then, then left, then right again.
{
  echo "60* 2 0"
  echo "15* 2 1"
  echo "60* 2 0"
  echo "15* 2 1"
  echo "60* 1 0"
  echo "15* 1 1"
  echo "60* 2 0"
  echo "${frames}* 0 0"
} >"$work/route.txt"

# The little-endian bytes of each value.
names=(nan +inf -inf 1e300 -1e300 1e-300)
declare -A pattern=(
  [nan]='\x00\x00\x00\x00\x00\x00\xf8\x7f'
  [+inf]='\x00\x00\x00\x00\x00\x00\xf0\x7f'
  [-inf]='\x00\x00\x00\x00\x00\x00\xf0\xff'
  [1e300]='\x9c\x75\x00\x88\x3c\xe4\x37\x7e'
  [-1e300]='\x9c\x75\x00\x88\x3c\xe4\x37\xfe'
  [1e-300]='\x59\xf3\xf8\xc2\x1f\x6e\xa5\x01'
)

# run_probe DIR STAGE OUT: the stage's test play on DIR; stdout and stderr go to OUT/out and OUT/err,
# each OUT with its own runtime folder (the instance lock there admits one program at a time).
run_probe() {
  local dir=$1 stage=$2 out=$3
  mkdir -p "$out/run"
  XDG_RUNTIME_DIR=$out/run timeout -s KILL 120 "$probe" --answers yes,yes,yes,yes -- --game "$dir" \
    --test-play "data\\stg4\\$stage" --headless --unpaced --frames "$frames" --input "$work/route.txt" \
    >"$out/out" 2>"$out/err"
}

mapfile -t stages < <(cd "$work/pristine/data/stg4" && find . -maxdepth 1 -type f -name '*.stg4*' |
  sed 's|^\./||' | LC_ALL=C sort)
[ "${#stages[@]}" -gt 0 ] || { echo "nonfinite-sweep: the demo game has no stages" >&2; exit 1; }

# Every stage plays undamaged first (and the folder gets what a start makes).
for stage in "${stages[@]}"; do
  if ! run_probe "$work/pristine" "$stage" "$work"; then
    echo "nonfinite-sweep: $stage does not play undamaged:" >&2
    cat "$work/err" >&2
    exit 1
  fi
done
rm -f "$work/pristine/Report_Game.txt"

# The cases this run takes, in order: "STAGE OFFSET VALUE NAME" per line.
cases=()
index=0
doubles=0
declare -A sampled
for stage in "${stages[@]}"; do
  "$kxrec" --game "$work/pristine" floats --as stage "$work/pristine/data/stg4/$stage" >"$work/floats" ||
    { echo "nonfinite-sweep: kxrec cannot list the doubles of $stage" >&2; exit 1; }
  while read -r offset size name; do
    [ "$size" = 8 ] || continue
    doubles=$((doubles + 1))
    take=1
    if [ "$which" = sample ]; then
      [ -z "${sampled[$name]:-}" ] || take=0
      sampled[$name]=1
    fi
    for value in "${names[@]}"; do
      index=$((index + 1))
      [ "$take" = 1 ] || continue
      case "$which $value" in "sample nan" | "sample -1e300" | all*) ;; *) continue ;; esac
      [ $((index % shard_n)) = "$shard_k" ] || continue
      cases+=("$stage $offset $value $name")
    done
  done <"$work/floats"
done

# One case in its own folder under $work/$2: writes its line to $work/lines/N and its verdict
# (played, refused or failed) to $work/verdicts/N.
run_case() {
  local n=$1 slot=$work/$2 stage offset value name dir status why
  read -r stage offset value name <<<"${cases[$n]}"
  dir=$slot/case
  rm -rf "$dir"
  mkdir -p "$slot"
  cp -a "$work/pristine" "$dir"
  printf "${pattern[$value]}" | dd of="$dir/data/stg4/$stage" bs=1 seek="$offset" conv=notrunc status=none
  status=0
  run_probe "$dir" "$stage" "$slot" || status=$?
  why=$(case_failure "$slot" "$status" 120)
  [ -n "$why" ] || [ "$status" != 1 ] || grep -qaF "$stage" "$dir/Report_Game.txt" 2>/dev/null ||
    why="stopped with no report line naming $stage"
  local what="$stage $name (offset $offset) = $value"
  if [ -n "$why" ]; then
    record_failure "$n" nonfinite-sweep "$what" "$why" "$slot"
  elif [ "$status" = 0 ]; then
    echo played >"$work/verdicts/$n"
    echo "  $what: played" >"$work/lines/$n"
  else
    echo refused >"$work/verdicts/$n"
    echo "  $what: refused: $(grep -a -m1 -F "$stage" "$dir/Report_Game.txt" | tr -d '\r')" >"$work/lines/$n"
  fi
  rm -rf "$dir"
}

run_cases
declare -A counts by_value
print_cases nonfinite-sweep
ran=${#cases[@]} played=${counts[played]:-0} refused=${counts[refused]:-0} failed=${counts[failed]:-0}
for ((n = 0; n < ran; n++)); do
  read -r _ _ value _ <<<"${cases[$n]}"
  by_value[$value]="${by_value[$value]:-} $(cat "$work/verdicts/$n" 2>/dev/null || echo failed)"
done
for value in "${names[@]}"; do
  v=${by_value[$value]:-}
  [ -n "$v" ] || continue
  echo "  $value: $(grep -o played <<<"$v" | wc -l) played, $(grep -o refused <<<"$v" | wc -l) refused," \
    "$(grep -o failed <<<"$v" | wc -l) failed"
done
echo "nonfinite-sweep: $ran cases ($which; ${#stages[@]} stages, $doubles doubles), $((played + refused)) passed" \
  "($played played, $refused refused with a report line naming the stage), $failed failed"
[ "$failed" = 0 ]
