#!/usr/bin/env bash
# bench-ratios.sh [FILTER] [BUILD_DIR]: runs the paired benchmarks (BM_Ours_X beside BM_SDL_X,
# BM_Memcpy_X or BM_Blit_X) with 5 repetitions and prints the table of median times and ours / reference.
#   scripts/bench-ratios.sh                 every pair
#   scripts/bench-ratios.sh 'D3D.*16'       pairs whose name matches the regular expression
# KX_BENCH_JSON=FILE keeps the raw results; KX_BENCH_FROM=FILE prints the table from such a file
# without running anything; KX_BENCH_MIN_TIME sets each run's minimum time in seconds (0.2).
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-.}
dir=${2:-build}
json=${KX_BENCH_JSON:-$(mktemp)}

if [ -n "${KX_BENCH_FROM:-}" ]; then
  json=$KX_BENCH_FROM
else
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$dir/bin/kx_bench" \
    --benchmark_filter="^BM_(Ours|SDL|Memcpy|Blit)_($filter)" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time="${KX_BENCH_MIN_TIME:-0.2}" \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null
fi

# Median real time of each benchmark, then one row per pair.
jq -r '.benchmarks[] | select(.aggregate_name == "median") |
       [.run_name, (.real_time | tostring), .time_unit] | @tsv' "$json" |
awk -F'\t' '
  function ns(t, u) { return u == "ms" ? t * 1e6 : u == "us" ? t * 1e3 : u == "s" ? t * 1e9 : t }
  {
    name = $1; t = ns($2, $3)
    if (match(name, /^BM_(Ours|SDL|Memcpy|Blit)_/)) {
      kind = substr(name, 4, RLENGTH - 4); op = substr(name, RLENGTH + 1)
      time[kind, op] = t
      if (!(op in seen)) { seen[op] = 1; order[++n] = op }
    }
  }
  END {
    printf "%-22s %12s %12s %8s %12s %8s %12s %8s\n", "pair", "ours ns", "SDL ns", "ours/SDL", "memcpy ns", "ours/mc",
           "blit ns", "ours/blt"
    for (i = 1; i <= n; ++i) {
      op = order[i]
      o = time["Ours", op]; s = time["SDL", op]; m = time["Memcpy", op]; b = time["Blit", op]
      printf "%-22s %12.0f", op, o
      if (s > 0) printf " %12.0f %8.2f", s, o / s; else printf " %12s %8s", "-", "-"
      if (m > 0) printf " %12.0f %8.2f", m, o / m; else printf " %12s %8s", "-", "-"
      if (b > 0) printf " %12.0f %8.2f", b, o / b; else printf " %12s %8s", "-", "-"
      printf "\n"
    }
  }'
