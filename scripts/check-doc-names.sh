#!/usr/bin/env bash
# Checks that what a document quotes in backticks still exists in the tree (default: docs/architecture.md,
# docs/development.md and docs/running.md):
#   a path names a file or folder, from the top or from src/ (build/bin/NAME: a target of that name), or
#   is one of the game folder's or the system's that the program makes: each of its parts is a word of
#   the code, but for the parts the program fills in, written in capitals (NAME, UID) or as *;
#   a bare file name (stage_world.h) is a file somewhere under src, tests or tools (a file of the game
#   folder, such as Report_Game.txt, one that the code or the README names);
#   a name is a whole word of the code (one to three letters: the start of one, a naming prefix); X::Y
#   appears as written, or Y in the file that declares X (plat::Y: in src/platform);
#   anything else (a text, a command line) appears as written, or each name in it does;
#   a path in the user's home folder (~/...) names another program's file and is not looked for.
# Prints one line per quote that fails and exits 1 when there was one.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=("$@")
[ ${#docs[@]} -gt 0 ] || docs=(docs/architecture.md docs/development.md docs/running.md)
where=(src tests tools cmake scripts fuzz bench CMakeLists.txt README.md)
bad=0

fail() {
  printf '%s: `%s`: %s\n' "$doc" "$1" "$2"
  bad=1
}

# The text occurs in the code as written (a path's backslashes as the C sources double them).
literal() {
  grep -rIqF -e "$1" "${where[@]}" && return 0
  case $1 in *\\*) grep -rIqF -e "${1//\\/\\\\}" src tests tools ;; *) return 1 ;; esac
}

# Every word of the code, read once. A quote of one to three letters is a prefix of the naming
# (`DD`, `pfn`): some word begins with it.
declare -A words prefixes
while IFS= read -r w; do
  words[$w]=1
  prefixes[${w:0:1}]=1 prefixes[${w:0:2}]=1 prefixes[${w:0:3}]=1
done < <(grep -rIhoE '[A-Za-z_][A-Za-z0-9_]*' "${where[@]}" | sort -u)
word() { [ -n "${words[$1]:-}" ] || { [ ${#1} -le 3 ] && [ -n "${prefixes[$1]:-}" ]; }; }

# X::Y: as written, or Y declared beside the class X.
qualified() {
  local q=$1 x=${1%%::*} y=${1##*::}
  literal "$q" && return 0
  if [ "$x" = plat ]; then grep -rqw -e "$y" src/platform; return; fi
  local files
  files=$(grep -rlE "(class|struct) $x\b" src tests tools || true)
  [ -n "$files" ] || return 1
  local f
  for f in $files; do
    grep -qw -e "$y" "$f" "${f%.h}.cpp" 2>/dev/null && return 0
  done
  return 1
}

path_exists() {
  local p=$1 pre
  case $p in
    build/bin/*) grep -rqwE "(add_executable|kx_test|kx_library)\(${p#build/bin/}" src tests tools bench cmake CMakeLists.txt
                 return ;;
  esac
  for pre in "" src/; do
    compgen -G "$pre$p" >/dev/null && return 0
  done
  return 1
}

# A path the program makes (user_data/story/NAME.rkg, /tmp/kestrix-UID.lock): every part between the
# separators is a word of the code, but for the parts it fills in (capitals, or *).
path_words() {
  local part
  for part in $(tr '/.*-' '    ' <<<"$1"); do
    [[ $part =~ ^[A-Z]+$ ]] && continue
    word "$part" || return 1
  done
}

names_in() {
  local t=$1 n ok=0
  # A CMake option's name stands after its -D.
  for n in $(sed -E 's/(^|[[:space:]])-D/\1/g' <<<"$t" | grep -oE '[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*'); do
    [ ${#n} -ge 3 ] || continue
    case $n in *::*) qualified "$n" || { fail "$t" "no $n"; ok=1; } ;; *) word "$n" || { fail "$t" "no $n"; ok=1; } ;; esac
  done
  return $ok
}

for doc in "${docs[@]}"; do
  # Every quote of the document, one per line (a quote never spans lines).
  while IFS= read -r q; do
    q=${q#\`}
    q=${q%\`}
    [ -n "$q" ] || continue
    [[ $q == "~/"* ]] && continue
    if [[ $q =~ ^[A-Za-z0-9_.*-]+(/[A-Za-z0-9_.*-]+)+/?$ ]]; then
      # A file of the game folder (user_data/...) is one the code or the README names.
      path_exists "$q" || literal "$q" || path_words "$q" || fail "$q" "no such file or folder"
    elif [[ $q =~ ^[A-Za-z0-9_]+\.(h|cpp|md|sh|txt|dat|cmake)$ ]]; then
      [ -n "$(find src tests tools -name "$q" -print -quit)" ] || literal "$q" || fail "$q" "no such file"
    elif [[ $q =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$ ]]; then
      q=${q%()}
      case $q in
        *::*) qualified "$q" || fail "$q" "not found" ;;
        *) word "$q" || fail "$q" "not found" ;;
      esac
    elif [[ $q == /*/* ]]; then
      literal "$q" || path_words "$q" || fail "$q" "no such file or folder"
    else
      literal "$q" || names_in "$q" || true
    fi
  done < <(grep -oE '`[^`]+`' "$doc")
done
[ $bad -eq 0 ] && echo "doc names: ok"
exit $bad
