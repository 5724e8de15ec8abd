# What the sweeps over damaged copies of the demo game share (damage-sweep.sh, nonfinite-sweep.sh,
# int-sweep.sh);
# sourced after the sweep has set kxbuild (the builder of the build under test).

# sweep_start NAME: this run's shard of the cases (KX_SWEEP_SHARD=K/N: shard_k, shard_n), a work
# folder removed at exit ($work, named after NAME) holding the undamaged demo game in $work/pristine,
# and the sanitizers' settings: a report ends the program with a status of its own.
sweep_start() {
  local shard=${KX_SWEEP_SHARD:-0/1}
  shard_k=${shard%/*} shard_n=${shard#*/}
  work=$(mktemp -d "${TMPDIR:-/tmp}/kx_$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  export ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
  "$kxbuild" demo "$work/pristine" >/dev/null
  mkdir -p "$work/lines" "$work/verdicts"
}

# run_cases: the sweep's run_case N SLOT for every case N of its "cases" array, KX_SWEEP_JOBS
# (default 1) side by side. Each case is one single-threaded program, so a sweep on several cores
# takes J of them; run_case writes its line to $work/lines/N and its verdict to $work/verdicts/N.
run_cases() {
  local jobs_n=${KX_SWEEP_JOBS:-1} j pid
  local -a pids=()
  for ((j = 0; j < jobs_n; j++)); do
    (
      for ((n = j; n < ${#cases[@]}; n += jobs_n)); do run_case "$n" "slot$j"; done
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
}

# case_failure SLOT STATUS SECONDS: why a case failed, by what every sweep counts as failing (a
# sanitizer report in SLOT/err, no end within SECONDS, a status other than 0 and 1); nothing when none.
case_failure() {
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$1/err"; then echo "sanitizer report"
  elif [ "$2" = 137 ]; then echo "no end within $3 s"
  elif [ "$2" != 0 ] && [ "$2" != 1 ]; then echo "status $2"
  fi
}

# record_failure N SWEEP WHAT WHY SLOT: case N failed; its line says WHAT and WHY, with the start of a
# sanitizer report and the end of stderr.
record_failure() {
  echo failed >"$work/verdicts/$1"
  {
    echo "$2: FAIL $3: $4"
    { grep -E -m3 -A4 'runtime error:|ERROR: ' "$5/err" || true; } | sed 's/^/    /'
    tail -n 3 "$5/err" | sed 's/^/    /'
  } >"$work/lines/$1"
}

# print_cases NAME: every case's line in case order (a failed case's on stderr) and, in the
# associative array "counts", how many cases had each verdict; a case that did not finish failed.
print_cases() {
  local n verdict
  for ((n = 0; n < ${#cases[@]}; n++)); do
    verdict=$(cat "$work/verdicts/$n" 2>/dev/null || echo failed)
    [ -f "$work/lines/$n" ] || echo "$1: FAIL ${cases[$n]}: the case did not finish" >"$work/lines/$n"
    if [ "$verdict" = failed ]; then cat "$work/lines/$n" >&2; else cat "$work/lines/$n"; fi
    counts[$verdict]=$((${counts[$verdict]:-0} + 1))
  done
}
