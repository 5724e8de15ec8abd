#!/usr/bin/env bash
# Formats the tree's own C++ files (src tests tools bench fuzz cmake) with the repository's .clang-format.
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   rewrite nothing; list the files that differ and fail if there are any
# Hand-laid tables are kept between `// clang-format off` and `// clang-format on`. The style was tuned
# with clang-format 14 (Debian 12's); other versions break some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "$CLANG_FORMAT not found (Debian: apt-get install clang-format)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'cmake/*.cpp' 'cmake/*.h')
[ ${#files[@]} -gt 0 ] || exit 0

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" -i --style=file
  exit 0
fi

mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" sh -c \
  'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$CLANG_FORMAT" | sort)
if [ ${#differ[@]} -gt 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "${#differ[@]} file(s) differ from .clang-format: run scripts/format.sh" >&2
  exit 1
fi
echo "all ${#files[@]} files formatted"
