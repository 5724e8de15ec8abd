#!/usr/bin/env bash
# Runs the player on the demo game's save-heavy story route (scripts/save-routes.sh: a new game, the
# first stage cleared with its ranking and replay, the map's auto-save, a slot saved, QUIT) under each
# refusal the system can give, one at a time:
#   fiu:POINT N   the N-th call through one of libfiu's failure points fails (tests/support/fiu_nth.cpp):
#                 malloc, mmap, open, read, write, the saves' rename (and link) and fsync;
#   thread K      the K-th thread start is refused (EAGAIN; tests/support/refuse_thread.cpp);
#   as MIB        an address-space limit (prlimit --as);
#   fsize BYTES   a file-size limit (prlimit --fsize: a write past it fails with EFBIG);
#   nofile N      an open-files limit (prlimit --nofile);
#   streams -     standard input, output and error closed at the start;
#   cwd -         started from a working folder that was deleted, with relative paths.
# Each case runs headless; some run in a window too (Xvfb, no window manager), marked "window": the
# closed streams, and in the whole sweep the thread starts and the malloc calls.
#
# A case passes when the program ends by itself within the time limit (60 s a case in the whole
# sweep, 180 s in the sample, which CI runs on a busy machine; no signal, no sanitizer report) with
# status 0, 1, 2 or 3, and
#   - a status other than 0 comes with a line naming what failed ("kestrix: ..." on stderr, where
#     stderr is open);
#   - every file in user_data loads (kxrec), the old version or the new one, and no temporary
#     (.kxtmp-*) is left anywhere in the game folder;
#   - nothing was written outside the game folder: the run's home, cache, config, state and
#     temporary folders stay empty (the runtime folder holds only the instance lock), but for what the
#     libraries under the player keep there of their own, as the README says: the graphics driver's
#     shader cache (Mesa's, in a window) and the sound server's cookie (PulseAudio's).
#
#   scripts/fault-sweep.sh [all|sample [BUILD]]   (default: sample, with the build in build/)
# A first run of each route without refusals counts the calls through every failure point and the
# thread starts, and reads the run's peak address space and open files; the cases draw from those.
# "all" takes calls 1 to 12 of every point, then every 1.3 times the call before up to the last, every
# thread start, and limits on a ladder up to the run's peak; "sample" takes the call two thirds into
# the run of each point (and malloc's first), the thread start halfway, and one of each limit. A case
# that hangs or dies by a signal has its stack read (gdb): one that ended in a library's own code is
# named and counted apart, and fails nothing. KX_SWEEP_SHARD=K/N and KX_SWEEP_JOBS=J as in the other sweeps;
# KX_SWEEP_ONLY=REGEX takes only the cases it matches ("headless fiu:libc/mm/malloc 12"), and
# KX_SWEEP_STACKS=DIR keeps there the stack of each case that hung or crashed (case-N.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sweep-lib.sh
. scripts/save-routes.sh
which=${1:-sample}
build=${2:-build}
bin=$PWD/$build/bin
kxbuild=$bin/kxbuild
lib=$PWD/$build/lib
for tool in "$bin/kestrix" "$bin/kxbuild" "$bin/kxrec" "$lib/kx_fiu_nth.so" "$lib/kx_refuse_thread.so"; do
  [ -f "$tool" ] || { echo "fault-sweep: $tool is missing (build first)" >&2; exit 2; }
done
for tool in /usr/lib/fiu/fiu_posix_preload.so prlimit; do
  command -v "$tool" >/dev/null || [ -f "$tool" ] ||
    { echo "fault-sweep: $tool is missing (scripts/setup-debian.sh installs it)" >&2; exit 2; }
done
case "$which" in all | sample) ;; *) echo "usage: scripts/fault-sweep.sh [all|sample [BUILD]]" >&2; exit 2 ;; esac
limit=60
[ "$which" = all ] || limit=180
fiu_preload="$lib/kx_fiu_nth.so /usr/lib/fiu/fiu_run_preload.so /usr/lib/fiu/fiu_posix_preload.so"
thread_preload=$lib/kx_refuse_thread.so
points=(libc/mm/malloc posix/mm/mmap posix/io/oc/open posix/io/rw/read posix/io/rw/write posix/io/dir/rename
  posix/io/sync/fsync)

sweep_start fault_sweep
# A player ended by a signal leaves its core (in the game folder, with the usual core pattern) for
# the stack of its end.
ulimit -c unlimited 2>/dev/null || true
# The sanitizer build's runtime must come first among the libraries; the preloads come before it.
export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
write_save_routes "$work"
frames=3000
# The replay auto-save set to "always", so that the story route saves a replay too.
mkdir -p "$work/setup-run"
XDG_RUNTIME_DIR=$work/setup-run "$bin/kestrix" --game "$work/pristine" --headless --unpaced --frames 120 \
  --input "$work/setup.txt" >/dev/null 2>&1 || { echo "fault-sweep: the first start failed" >&2; exit 1; }
rm -f "$work/pristine/Report_Game.txt"

# start_xvfb SLOT: an X server of the slot's own (its display in $display, its pid in $xvfb).
start_xvfb() {
  local fifo=$1/displayfd
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 20 display <"$fifo" || display=
  rm -f "$fifo"
  [ -n "$display" ] || { kill "$xvfb" 2>/dev/null; echo "fault-sweep: Xvfb did not start" >&2; return 1; }
  display=:$display
}

# watch SLOT PID: waits for the player until it ends or the time limit passes; status in $status. A
# player still running then has its threads' stacks written to SLOT/stack and is killed (status
# 137); one ended by a signal has the stack of its core written there (the core is removed).
watch() {
  local slot=$1 pid=$2 t core
  rm -f "$slot/stack"
  for ((t = 0; t < limit * 10; t++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    gdb -batch -p "$pid" -ex 'thread apply all bt 40' >"$slot/stack" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" || status=$?
  # Started in the slot, the player leaves a core there or, once it is in its game folder, there.
  for core in "$slot"/core* "$slot"/case/core*; do
    [ -f "$core" ] || continue
    [ -s "$slot/stack" ] || gdb -batch -ex 'bt 40' "$bin/kestrix" "$core" >"$slot/stack" 2>/dev/null || true
    rm -f "$core"
  done
}

# culprit SLOT: where the stack in SLOT/stack stopped (the main thread's, of a player that hung), by
# its first frame outside the C and C++ runtimes: "in LIBRARY (FUNCTION)" for a library's code, "in
# the player (FUNCTION)" for ours; nothing without a stack.
culprit() {
  [ -s "$1/stack" ] || return 0
  awk '
    /^Thread / { main = ($2 == 1); if (seen_main) exit; seen_main = main; found = ""; next }
    /^#[0-9]+ / && found == "" {
      fn = $0; sub(/^#[0-9]+ +(0x[0-9a-f]+ in )?/, "", fn); sub(/ \(.*/, "", fn)
      if (match($0, / from [^ ]+$/)) {
        lib = substr($0, RSTART + 6); sub(/.*\//, "", lib)
        if (lib ~ /^(libc|libm|libgcc_s|libstdc\+\+|ld-linux-x86-64|libpthread|fiu_posix_preload|fiu_run_preload|kx_fiu_nth)\./) next
        found = "in " lib " (" fn ")"
      } else if ($0 ~ / at \.\/|sysdeps|nptl|malloc\.c|stdlib\// || fn ~ /^(__|_int_|std::__|operator new|abort|raise)/) {
        next
      } else if ($0 ~ / at /) {
        found = "in the player (" fn ")"
      }
    }
    END { print found }' "$1/stack"
}

# run_player SLOT MODE FAMILY ARG [COUNT_FILE]: the story route in a fresh copy of the game under one
# refusal; status in $status, stderr in SLOT/err. Every folder the player might write outside the
# game folder is the slot's own.
run_player() {
  local slot=$1 mode=$2 family=$3 arg=$4 count=${5:-}
  local game=$slot/case
  rm -rf "$game" "$slot/home" "$slot/run" "$slot/tmp" "$slot/cwd"
  mkdir -p "$slot/home" "$slot/run" "$slot/tmp"
  chmod 700 "$slot/run"
  cp -a "$work/pristine" "$game"
  # A new game takes only an empty slot.
  rm -f "$game/user_data/story/Story01.dat"
  local -a envs=(HOME="$slot/home" XDG_CONFIG_HOME="$slot/home/config" XDG_CACHE_HOME="$slot/home/cache"
    XDG_DATA_HOME="$slot/home/data" XDG_STATE_HOME="$slot/home/state" XDG_RUNTIME_DIR="$slot/run"
    TMPDIR="$slot/tmp")
  local -a cmd=("$bin/kestrix" --game "$game" --unpaced --frames "$frames" --input "$work/story.txt")
  local -a wrap=()
  [ "$mode" = window ] || cmd+=(--headless)
  case "$family" in
    fiu:*) envs+=(LD_PRELOAD="$fiu_preload" KX_FIU_POINT="${family#fiu:}" KX_FIU_NTH="$arg" KX_FIU_COUNT="$count") ;;
    thread) envs+=(LD_PRELOAD="$thread_preload" KX_REFUSE_THREAD="$arg" KX_REFUSE_THREAD_LOG="$count") ;;
    as) wrap=(prlimit --as=$((arg * 1024 * 1024))) ;;
    fsize) wrap=(prlimit --fsize="$arg") ;;
    nofile) wrap=(prlimit --nofile="$arg") ;;
  esac
  local xvfb=
  if [ "$mode" = window ]; then
    start_xvfb "$slot" || { status=97; return; }
    envs+=(DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy)
  fi
  local pid
  case "$family" in
    streams)
      (cd "$slot" && exec "${wrap[@]}" env "${envs[@]}" "${cmd[@]}" <&- >&- 2>&-) &
      pid=$!
      : >"$slot/err"
      ;;
    cwd)
      # The input and the trace named relative to a working folder that is gone.
      mkdir -p "$slot/cwd/gone"
      cmd=("${cmd[@]/#$work\/story.txt/story.txt}" --trace trace.jsonl)
      (cd "$slot/cwd/gone" && rmdir "$PWD" && exec env "${envs[@]}" "${cmd[@]}") >"$slot/out" 2>"$slot/err" &
      pid=$!
      ;;
    fsize)
      # Through pipes: the limit applies to the files the player writes, its stdout and stderr among
      # them, so that its lines would never reach files of the sweep.
      (cd "$slot" && exec "${wrap[@]}" env "${envs[@]}" "${cmd[@]}") > >(cat >"$slot/out") 2> >(cat >"$slot/err") &
      pid=$!
      ;;
    *)
      (cd "$slot" && exec "${wrap[@]}" env "${envs[@]}" "${cmd[@]}") >"$slot/out" 2>"$slot/err" &
      pid=$!
      ;;
  esac
  # (bash says on stderr how a player killed by a signal ended, whenever it notices, not only at the
  # wait: the case's own line says it better.)
  watch "$slot" "$pid" 2>/dev/null
  # The pipes' readers of the limited run, which end with it.
  [ "$family" != fsize ] || wait
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
}

# What the run wrote outside the game folder (the runtime folder's lock and the libraries' own files
# aside), one path a line.
outside() {
  find "$1/home" "$1/tmp" "$1/run" -mindepth 1 ! -type d ! -path "$1/run/kestrix.lock" \
    ! -path "$1/home/cache/mesa_shader_cache/*" ! -path "$1/home/config/pulse/*" 2>/dev/null | sed "s|^$1/||"
}

# Every user_data file the run wrote loads (the others are the game's own, as they were); replays
# are read against the game's database.
files_whole() {
  local game=$1 path rel cls
  local -a game_args
  while IFS= read -r -d '' path; do
    rel=${path#"$game/user_data/"}
    case "$(basename "$rel")" in .kxtmp-*) echo "a temporary is left: user_data/$rel"; return ;; esac
    ! cmp -s "$path" "$work/pristine/user_data/$rel" || continue
    cls=$(class_of "$rel")
    [ -n "$cls" ] || { echo "user_data/$rel is not a file the player writes"; return; }
    game_args=()
    [ "$cls" != replay ] || game_args=(--game "$game")
    "$bin/kxrec" "${game_args[@]}" dump --as "$cls" "$path" >/dev/null 2>&1 || { echo "user_data/$rel does not load"; return; }
  done < <(find "$game/user_data" -type f -print0)
  local stray
  stray=$(find "$game" -name '.kxtmp-*' | head -1)
  [ -z "$stray" ] || echo "a temporary is left: ${stray#"$game/"}"
}

# The first runs: each route without refusals, counting the calls through every point and the
# thread starts.
modes=(headless)
if command -v Xvfb >/dev/null; then modes+=(window); else echo "fault-sweep: no Xvfb: the window route is left out"; fi
declare -A calls
for mode in "${modes[@]}"; do
  [ "$mode" = headless ] || [ "$which" = all ] || continue
  point_list=$(IFS=,; echo "${points[*]}")
  run_player "$work/count" "$mode" "fiu:$point_list" 0 "$work/count/n"
  [ "$status" = 0 ] || { echo "fault-sweep: the $mode route does not run under libfiu:" >&2; cat "$work/count/err" >&2; exit 1; }
  for k in "${!points[@]}"; do
    calls[$mode:${points[$k]}]=$(cat "$work/count/n.$k" 2>/dev/null || echo 0)
  done
  rm -f "$work"/count/n*
  run_player "$work/count" "$mode" thread 0 "$work/count/n"
  calls[$mode:thread]=$(wc -l <"$work/count/n" 2>/dev/null || echo 0)
  rm -f "$work/count/n"
done
# The peak: the headless route sampled as it runs (VmPeak, and the most descriptors open at once).
peak_mib=0 peak_fds=0
(
  slot=$work/peak
  rm -rf "$slot" && mkdir -p "$slot/run"
  cp -a "$work/pristine" "$slot/case"
  rm -f "$slot/case/user_data/story/Story01.dat"
  XDG_RUNTIME_DIR=$slot/run "$bin/kestrix" --game "$slot/case" --headless --unpaced --frames "$frames" \
    --input "$work/story.txt" >/dev/null 2>&1 &
  pid=$!
  vm=0 fds=0
  while kill -0 "$pid" 2>/dev/null; do
    v=$(awk '/^VmPeak:/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo 0)
    f=$( (ls "/proc/$pid/fd" 2>/dev/null || true) | wc -l)
    [ "${v:-0}" -le "$vm" ] || vm=$v
    [ "$f" -le "$fds" ] || fds=$f
    sleep 0.02
  done
  wait "$pid" || true
  echo "$vm $fds" >"$work/peak.txt"
)
read -r peak_mib peak_fds <"$work/peak.txt"

# call_numbers COUNT POINT: the calls a point's cases take.
call_numbers() {
  local count=$1 n
  if [ "$count" -le 0 ]; then return; fi
  if [ "$which" = sample ]; then
    # Two thirds into the run: the route's saves come at its end, its loads at its start; and the
    # first call, made before the program's own code runs (malloc: by its static objects).
    { [ "$2" != libc/mm/malloc ] || echo 1; echo $(((count * 2 + 2) / 3)); } | sort -un
    return
  fi
  for ((n = 1; n <= count && n <= 12; n++)); do echo "$n"; done
  n=12
  while :; do
    n=$(((n * 13 + 9) / 10))
    [ "$n" -lt "$count" ] || break
    echo "$n"
  done
  [ "$count" -le 12 ] || echo "$count"
}

cases=()
index=0
add_case() {
  [[ "$*" =~ ${KX_SWEEP_ONLY:-.} ]] || return 0
  index=$((index + 1))
  [ $((index % shard_n)) = "$shard_k" ] || return 0
  cases+=("$*")
}
for mode in "${modes[@]}"; do
  # The window route takes the closed streams and, in the whole sweep, the thread starts and the
  # malloc calls.
  for point in "${points[@]}"; do
    [ "$mode" = headless ] || { [ "$point" = libc/mm/malloc ] && [ "$which" = all ]; } || continue
    for n in $(call_numbers "${calls[$mode:$point]}" "$point"); do add_case "$mode fiu:$point $n"; done
  done
  for ((k = 1; k <= ${calls[$mode:thread]:-0}; k++)); do
    [ "$which" = all ] || [ "$k" = $(((calls[$mode:thread] + 1) / 2)) ] || continue
    add_case "$mode thread $k"
  done
  add_case "$mode streams -"
  [ "$mode" = headless ] || continue
  add_case "$mode cwd -"
  if [ "$which" = all ]; then
    for pct in 20 40 60 70 80 90 95; do add_case "$mode as $((peak_mib * pct / 100))"; done
    for size in 0 512 4096 12000 65536; do add_case "$mode fsize $size"; done
    # Three descriptors are the standard streams: the program's libraries cannot even be loaded.
    for ((n = 4; n <= peak_fds; n += (n < 16 ? 1 : 4))); do add_case "$mode nofile $n"; done
  else
    add_case "$mode as $((peak_mib * 60 / 100))"
    add_case "$mode fsize 4096"
    add_case "$mode nofile $((peak_fds * 2 / 3))"
  fi
done

run_case() {
  local n=$1 slot=$work/$2 mode family arg why outer whole where
  read -r mode family arg <<<"${cases[$1]}"
  mkdir -p "$slot"
  run_player "$slot" "$mode" "$family" "$arg"
  why=
  where=$(culprit "$slot")
  [ -z "${KX_SWEEP_STACKS:-}" ] || [ ! -s "$slot/stack" ] || cp "$slot/stack" "$KX_SWEEP_STACKS/case-$n.txt"
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$slot/err"; then why="sanitizer report"
  elif [ "$status" = 137 ]; then why="no end within $limit s${where:+, waiting $where}"
  elif [ "$status" -gt 128 ]; then why="ended by signal $((status - 128)) ($(kill -l $((status - 128))))${where:+ $where}"
  elif [ "$status" -gt 3 ]; then why="status $status"
  elif [ "$status" != 0 ] && [ "$family" != streams ] && ! grep -q '^kestrix: ' "$slot/err"; then
    why="status $status with no line naming what failed"
  fi
  whole=$(files_whole "$slot/case")
  outer=$(outside "$slot" | head -3 | tr '\n' ' ')
  [ -n "$why" ] || [ -z "$whole" ] || why=$whole
  [ -n "$why" ] || [ -z "$outer" ] || why="wrote outside the game folder: $outer"
  if [ -n "$why" ] && [ "$status" = 137 ] && [[ "$where" == "in libfiu."* ]]; then
    # libfiu's wrappers can deadlock against the dynamic loader (a dlsym under its lock on one thread,
    # a dlopen's malloc on another): the injector's own hang, not the player's.
    echo injector >"$work/verdicts/$n"
    echo "  ${cases[$1]}: the fault injector's own deadlock ($why)" >"$work/lines/$n"
  elif [ -n "$why" ] && [ "$status" -gt 128 ] && [ -n "$where" ] && [[ "$where" != "in the player"* ]]; then
    # A library's own code that crashed or hung on what it was refused: named, not the player's.
    echo library >"$work/verdicts/$n"
    echo "  ${cases[$1]}: $why" >"$work/lines/$n"
  elif [ -n "$why" ]; then
    record_failure "$n" fault-sweep "${cases[$1]}" "$why" "$slot"
  else
    echo "ended$status" >"$work/verdicts/$n"
    echo "  ${cases[$1]}: status $status$([ "$status" = 0 ] || echo ": $(grep -m1 '^kestrix: ' "$slot/err" || true)")" \
      >"$work/lines/$n"
  fi
}

run_cases
declare -A counts
print_cases fault-sweep
# The figures: cases per family, and their ends.
declare -A per_family
for ((n = 0; n < ${#cases[@]}; n++)); do
  read -r mode family _ <<<"${cases[$n]}"
  key="$mode ${family#fiu:}"
  per_family[$key]="${per_family[$key]:-} $(cat "$work/verdicts/$n" 2>/dev/null || echo failed)"
done
for key in $(printf '%s\n' "${!per_family[@]}" | tr ' ' '|' | LC_ALL=C sort); do
  key=${key//|/ }
  printf '  %-28s' "$key:"
  for v in ended0 ended1 ended2 ended3 library injector failed; do
    c=$(tr ' ' '\n' <<<"${per_family[$key]}" | grep -cx "$v" || true)
    [ "$c" = 0 ] || printf ' %s %s' "$c" "$(sed 's/^ended/status /; s/^library/in a library/; s/^injector/injector deadlocked/' <<<"$v")"
  done
  echo
done
failed=${counts[failed]:-0}
echo "fault-sweep: ${#cases[@]} cases ($which; peak ${peak_mib} MiB, ${peak_fds} descriptors), ${counts[library]:-0}" \
  "ended in a library's own code, ${counts[injector]:-0} in the fault injector's own deadlock, $failed failed"
[ "$failed" = 0 ]
