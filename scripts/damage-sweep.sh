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
# KX_SWEEP_SHARD=K/N runs only the cases whose number is K modulo N, so that N runs side by side
# share the whole sweep.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-sample}
build=${2:-build-asan}
probe=$PWD/$build/bin/shell_probe
kxbuild=$PWD/$build/bin/kxbuild
for tool in "$probe" "$kxbuild"; do
  [ -x "$tool" ] || { echo "damage-sweep: $tool is missing (build first)" >&2; exit 2; }
done
case "$which" in all | sample) ;; *) echo "usage: scripts/damage-sweep.sh [all|sample [BUILD]]" >&2; exit 2 ;; esac

shard=${KX_SWEEP_SHARD:-0/1}
shard_k=${shard%/*} shard_n=${shard#*/}

work=$(mktemp -d /tmp/kx_damage_sweep.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
mkdir -p "$XDG_RUNTIME_DIR"
"$kxbuild" demo "$work/pristine" >/dev/null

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

run_probe() {
  local dir=$1
  timeout -s KILL 120 "$probe" --answers yes,yes,yes,yes -- --game "$dir" --headless --unpaced --frames 400 \
    --input "$work/route.txt" >"$work/out" 2>"$work/err"
}

# The undamaged folder runs the route to its end (and gets the folders a start makes).
if ! run_probe "$work/pristine"; then
  echo "damage-sweep: the undamaged folder does not run the route:" >&2
  cat "$work/err" >&2
  exit 1
fi
rm -f "$work/pristine/Report_Game.txt"


passed=0 failed=0 index=0 ran=0 ended=0 stopped=0
for file in "${files[@]}"; do
  for kind in "${kinds[@]}"; do
    index=$((index + 1))
    [ "$kind" != version ] || is_record "$file" || continue
    # The sample: every thirty-first case (prime to the nine kinds, so it walks through every kind of
    # damage across the files; about twenty cases for the demo game).
    [ "$which" = all ] || [ $((index % 31)) = 0 ] || continue
    [ $((index % shard_n)) = "$shard_k" ] || continue
    ran=$((ran + 1))
    dir=$work/case
    rm -rf "$dir"
    cp -a "$work/pristine" "$dir"
    damage "$dir/$file" "$kind"
    # Modification times older than the run, so that a write during it always shows.
    find "$dir" -exec touch -h -d '2001-01-01 00:00:00' {} +
    listing "$dir" >"$work/before"
    status=0
    run_probe "$dir" || status=$?
    listing "$dir" >"$work/after"
    why=""
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err"; then why="sanitizer report"
    elif [ "$status" = 137 ]; then why="no end within 120 s"
    elif [ "$status" = 0 ]; then :
    elif [ "$status" = 1 ]; then
      if [ ! -s "$dir/Report_Game.txt" ]; then why="stopped with no report"
      elif ! cmp -s "$work/before" "$work/after"; then why="stopped having written files: $(diff "$work/before" "$work/after" | grep '^[<>]' | head -3 | tr '\n' ' ')"
      fi
    else why="status $status"
    fi
    if [ -z "$why" ]; then
      passed=$((passed + 1))
      if [ "$status" = 0 ]; then
        ended=$((ended + 1))
        echo "  $file ($kind): ran the route"
      else
        stopped=$((stopped + 1))
        echo "  $file ($kind): stopped: $(grep -m1 '^kestrix: ' "$work/err" || echo "(see the report)")"
      fi
    else
      failed=$((failed + 1))
      echo "damage-sweep: FAIL $file ($kind): $why" >&2
      tail -n 5 "$work/err" | sed 's/^/    /' >&2
    fi
  done
done
echo "damage-sweep: $ran cases ($which), $passed passed ($ended ran the route, $stopped stopped with" \
  "their message and wrote nothing), $failed failed"
[ "$failed" = 0 ]
