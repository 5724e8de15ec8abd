#!/usr/bin/env bash
# Runs damaged copies of the demo game folder through the test program (tests/shell/probe) built
# with the sanitizers, one damage at a time: each file missing; truncated to empty, one byte, half
# and all but one byte; three fixed-seed byte flips; and, for record files, a version head above the
# newest one (997). The route: the title, new game, a few seconds, quit.
#
# A case passes when the program returns by itself (no signal, no sanitizer report, within the time
# limit) and either
#   - ran the route to its end (status 0): the damage was repaired or does not matter there; or
#   - stopped with its failure status (1) and a non-empty report, having written no file but the
#     report (the folder's listing with sizes and modification times is the same before and after).
#
#   scripts/damage-sweep.sh [all|sample [BUILD]]   (default: sample, with the build in build-asan/)
# "sample" takes a fixed set of cases spread over the files and kinds of damage; "all" runs every one.
# KX_SWEEP_SHARD=K/N runs only the cases whose number is K modulo N, so that N runs (or machines)
# share the whole sweep; KX_SWEEP_JOBS=J runs J cases of this run at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sweep-lib.sh
which=${1:-sample}
build=${2:-build-asan}
probe=$PWD/$build/bin/shell_probe
kxbuild=$PWD/$build/bin/kxbuild
for tool in "$probe" "$kxbuild"; do
  [ -x "$tool" ] || { echo "damage-sweep: $tool is missing (build first)" >&2; exit 2; }
done
case "$which" in all | sample) ;; *) echo "usage: scripts/damage-sweep.sh [all|sample [BUILD]]" >&2; exit 2 ;; esac

sweep_start damage_sweep

# The route: the title's fade-in, START, the first (empty) slot, then whatever follows for a few
# seconds; at the end of the frames the program is closed, and a question to quit is answered yes.
{
  echo "30* 0 0"
  echo "0 1"
  echo "20* 0 0"
  echo "0 1"
  echo "240* 0 0"
} >"$work/route.txt"

mapfile -t files < <(cd "$work/pristine" && find . -type f ! -path './user_data/*' ! -name Report_Game.txt |
  sed 's|^\./||' | LC_ALL=C sort)
kinds=(missing empty one half allbutone flip1 flip2 flip3 version)

is_record() {
  case "$1" in *.dat | *.cplt4 | *.stg4_*) return 0 ;; *) return 1 ;; esac
}

# Damages one file of the case's folder in place.
damage() {
  local file=$1 kind=$2 size
  size=$(stat -c %s "$file")
  case "$kind" in
    missing) rm -f "$file" ;;
    empty) truncate -s 0 "$file" ;;
    one) truncate -s 1 "$file" ;;
    half) truncate -s $((size / 2)) "$file" ;;
    allbutone) truncate -s $((size > 0 ? size - 1 : 0)) "$file" ;;
    flip*)
      # Eight bytes flipped at places drawn from the file's name and the flip's number.
      local n=${kind#flip} i at x
      local s
      s=$(( $(printf '%s' "$file" | cksum | cut -d' ' -f1) + n * 7919 ))
      for i in 1 2 3 4 5 6 7 8; do
        [ "$size" -gt 0 ] || break
        s=$(( (s * 1103515245 + 12345) % 2147483648 ))
        at=$(( s % size ))
        x=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
        printf "$(printf '\\%03o' $(( (x ^ (1 + s % 255)) & 255 )))" |
          dd of="$file" bs=1 seek="$at" conv=notrunc status=none
      done
      ;;
    version) printf '\xe5\x03\x00\x00' | dd of="$file" bs=1 seek=0 conv=notrunc status=none ;;
  esac
}

# Files only: a start makes the game's missing folders before it reads anything.
listing() { (cd "$1" && find . -type f ! -path ./Report_Game.txt -printf '%p %s %T@\n' | LC_ALL=C sort); }

# run_probe DIR OUT: the route through the program on DIR; its stdout and stderr go to OUT/out and
# OUT/err. Each OUT has its own runtime folder, as the instance lock there admits one program at a time.
run_probe() {
  local dir=$1 out=$2
  mkdir -p "$out/run"
  XDG_RUNTIME_DIR=$out/run timeout -s KILL 120 "$probe" --answers yes,yes,yes,yes -- --game "$dir" --headless \
    --unpaced --frames 400 --input "$work/route.txt" >"$out/out" 2>"$out/err"
}

# The undamaged folder runs the route to its end (and gets the folders a start makes).
if ! run_probe "$work/pristine" "$work"; then
  echo "damage-sweep: the undamaged folder does not run the route:" >&2
  cat "$work/err" >&2
  exit 1
fi
rm -f "$work/pristine/Report_Game.txt"


# The cases this run takes, in order: "FILE KIND" per line.
cases=()
index=0
for file in "${files[@]}"; do
  for kind in "${kinds[@]}"; do
    index=$((index + 1))
    [ "$kind" != version ] || is_record "$file" || continue
    # The sample: every thirty-first case (prime to the nine kinds, so it walks through every kind of
    # damage across the files; about twenty cases for the demo game).
    [ "$which" = all ] || [ $((index % 31)) = 0 ] || continue
    [ $((index % shard_n)) = "$shard_k" ] || continue
    cases+=("$file $kind")
  done
done

# One case in its own folder under $work/$2: writes its line to $work/lines/N and its verdict
# (ended, stopped or failed) to $work/verdicts/N.
run_case() {
  local n=$1 slot=$work/$2 file=${cases[$1]% *} kind=${cases[$1]##* }
  local dir=$slot/case status why
  rm -rf "$dir"
  mkdir -p "$slot"
  cp -a "$work/pristine" "$dir"
  damage "$dir/$file" "$kind"
  # Modification times older than the run, so that a write during it always shows.
  find "$dir" -exec touch -h -d '2001-01-01 00:00:00' {} +
  listing "$dir" >"$slot/before"
  status=0
  run_probe "$dir" "$slot" || status=$?
  listing "$dir" >"$slot/after"
  why=$(case_failure "$slot" "$status" 120)
  if [ -z "$why" ] && [ "$status" = 1 ]; then
    if [ ! -s "$dir/Report_Game.txt" ]; then why="stopped with no report"
    elif ! cmp -s "$slot/before" "$slot/after"; then why="stopped having written files: $(diff "$slot/before" "$slot/after" | grep '^[<>]' | head -3 | tr '\n' ' ')"
    fi
  fi
  if [ -n "$why" ]; then
    record_failure "$n" damage-sweep "$file ($kind)" "$why" "$slot"
  elif [ "$status" = 0 ]; then
    echo ended >"$work/verdicts/$n"
    echo "  $file ($kind): ran the route" >"$work/lines/$n"
  else
    echo stopped >"$work/verdicts/$n"
    echo "  $file ($kind): stopped: $(grep -m1 '^kestrix: ' "$slot/err" || echo "(see the report)")" >"$work/lines/$n"
  fi
}

run_cases
declare -A counts
print_cases damage-sweep
ran=${#cases[@]} ended=${counts[ended]:-0} stopped=${counts[stopped]:-0} failed=${counts[failed]:-0}
passed=$((ended + stopped))
echo "damage-sweep: $ran cases ($which), $passed passed ($ended ran the route, $stopped stopped with" \
  "their message and wrote nothing), $failed failed"
[ "$failed" = 0 ]
