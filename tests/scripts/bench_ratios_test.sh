#!/usr/bin/env bash
# scripts/bench-ratios.sh on saved results (KX_BENCH_FROM): the table pairs each of our benchmarks with
# its references by their medians, in the units Google Benchmark gave. The tools it runs are the ones
# scripts/setup-debian.sh installs.
set -euo pipefail
root=$1
json=$(mktemp)
trap 'rm -f "$json"' EXIT
cat > "$json" <<'JSON'
{"benchmarks": [
  {"run_name": "BM_Ours_Fill32", "aggregate_name": "mean", "real_time": 9.0, "time_unit": "us"},
  {"run_name": "BM_Ours_Fill32", "aggregate_name": "median", "real_time": 3.0, "time_unit": "us"},
  {"run_name": "BM_SDL_Fill32", "aggregate_name": "median", "real_time": 1500, "time_unit": "ns"},
  {"run_name": "BM_Ours_Wave16", "aggregate_name": "median", "real_time": 2.0, "time_unit": "ms"},
  {"run_name": "BM_Blit_Wave16", "aggregate_name": "median", "real_time": 0.5, "time_unit": "ms"}
]}
JSON
out=$(KX_BENCH_FROM=$json "$root/scripts/bench-ratios.sh")
rows=$(printf '%s\n' "$out" | tail -n +2 | awk '{print $1, $2, $3, $4, $8}')
expected=$'Fill32 3000 1500 2.00 -\nWave16 2000000 - - 4.00'
if [ "$rows" != "$expected" ]; then
  printf 'bench-ratios.sh printed:\n%s\nexpected the rows (pair, ours, SDL, ratio, blit ratio):\n%s\n' "$out" "$expected" >&2
  exit 1
fi
# The script reads the results with jq: a machine set up by the setup script has it.
grep -qw jq "$root/scripts/setup-debian.sh" || { echo "scripts/setup-debian.sh does not install jq" >&2; exit 1; }
