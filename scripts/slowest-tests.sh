#!/usr/bin/env bash
# slowest-tests.sh TITLE JUNIT.xml [N]: prints the N (default 10) slowest tests of one run, from the
# JUnit file that ctest --output-junit or a GoogleTest binary's --gtest_output=xml wrote.
set -euo pipefail
title=$1
file=$2
n=${3:-10}
[ -f "$file" ] || exit 0
echo "== slowest tests: $title"
grep -o '<testcase [^>]*>' "$file" |
  awk -v n="$n" '
    function attr(s, key,   m) {
      if (match(s, " " key "=\"[^\"]*\"")) { m = substr(s, RSTART + length(key) + 3, RLENGTH - length(key) - 4); return m }
      return ""
    }
    {
      name = attr($0, "name"); suite = attr($0, "classname"); t = attr($0, "time")
      # GoogleTest names the suite apart; ctest gives the whole name in both.
      if (index(name, ".") == 0 && suite != "") name = suite "." name
      sub(/  # GetParam\(\).*/, "", name)
      printf "%10.2f s  %s\n", t, name
    }' |
  sort -rn | sed -n "1,${n}p"
