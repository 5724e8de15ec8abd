#!/usr/bin/env bash
# Writes src/app/sjis_table.h again: the code page 932 code of every non-ASCII character that the
# string literals of the sources using "..."_sjis hold, sorted by code point. Run it after adding a
# text with a character the table lacks (the build then stops in sjis_literal.h and names this script).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
out=src/app/sjis_table.h
files=$(grep -rlE '"_sjis\b' src tests tools --include='*.h' --include='*.cpp' | grep -v "^$out$" | sort)
# Every non-ASCII character inside a string literal, comments and character literals left out.
chars=$(perl -CSD -0777 -ne '
  while (m{//[^\n]*|/\*.*?\*/|'"'"'(?:[^'"'"'\\\n]|\\.)*'"'"'|"((?:[^"\\\n]|\\.)*)"}sg) {
    next unless defined $1;
    print "$_\n" for grep { ord($_) > 127 } split //, $1;
  }' $files | sort -u)
{
  echo '// Written by scripts/sjis-table.sh: the code page 932 code of every non-ASCII character that a'
  echo '// "..."_sjis literal uses, sorted by code point (app/sjis_literal.h searches it).'
  echo '#pragma once'
  echo
  echo '#include <cstdint>'
  echo
  echo 'struct SJISCODE {'
  echo '  std::uint32_t nCodePoint;'
  echo '  std::uint16_t nSjis;  // one byte for the half-width forms, else lead byte * 256 + trail byte'
  echo '};'
  echo
  echo 'inline constexpr SJISCODE kSjisTable[] = {'
  while IFS= read -r c; do
    [ -n "$c" ] || continue
    code=$(printf '%s' "$c" | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n')
    printf '    {0x%04X, 0x%s},  // %s\n' "$(printf '%d' "'$c")" "${code^^}" "$c"
  done < <(printf '%s\n' "$chars" | while IFS= read -r c; do printf '%08d %s\n' "$(printf '%d' "'$c")" "$c"; done | sort | cut -d' ' -f2-)
  echo '};'
} >"$out.tmp"
mv "$out.tmp" "$out"
echo "$out: $(grep -c '^    {0x' "$out") characters"
