#!/usr/bin/env bash
# demo-screenshots.sh [BUILD_DIR]: writes docs/screenshots/ from the real program playing the demo
# headless on scripted routes: the title, the world map, the meadow's question, the meadow in play,
# the keep's lord (a fireball about to roll under the jumping hero), the meadow's results, the replay
# list and the keep's lord fallen. Each picture comes from a fresh copy of the demo folder;
# the routes give the keys frame by frame (see docs/development.md, "Scripted input"), so the same build
# writes the same pictures. The keep starts from the story save the whole-game tests keep under
# tests/shell/data/story_after_fortress (slot 2 stands before the keep); two more pictures show the
# keep's items taken on a jump (items.png) and, from tests/shell/data/story_after_grotto, the
# fortress's sign (sign.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/bin/kestrix" ] || [ ! -x "$build/bin/kxbuild" ]; then scripts/build.sh "$build"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$build/bin/kxbuild" demo "$work/demo" >/dev/null
out=docs/screenshots
mkdir -p "$out"

# A new game: START, slot 1, two steps right onto the meadow's node, "Play this stage"; the guide's
# question, its first answer, then running right while firing, two jumps, the goal and the results.
cat >"$work/meadow.txt" <<'EOF'
30* 0 0
0 1
10* 0 0
0 1
40* 0 0
2 0
5* 0 0
2 0
25* 0 0
4 0
5* 0 0
0 1
160* 0 0
0 1
30* 0 0
60* 2 2
20* 2 3
70* 2 2
65* 2 2
25* 2 3
120* 2 2
200* 0 0
EOF
# CONTINUE on slot 2 (the title's second item, then the slot).
continue2='30* 0 0\n8 0\n3* 0 0\n0 1\n20* 0 0\n8 0\n5* 0 0\n0 1\n60* 0 0\n'
# Two steps right onto the keep, and into it; play starts on the route's frame 261.
printf "$continue2"'2 0\n5* 0 0\n2 0\n25* 0 0\n4 0\n5* 0 0\n0 1\n' >"$work/to_keep.txt"
# The fight as the README tells it (the whole-game tests' route, keep_fight), from play's first frame:
# fire held, and each of the lord's fireballs jumped as it comes, until he falls; his body lies on
# the floor while the story's last words show.
{
  cat "$work/to_keep.txt"
  printf '99* 0 0\n'
  grep -v -e '^@ ' -e '^shot ' tests/shell/data/routes/keep_fight.txt
} >"$work/keep.txt"
# Right with the jump held, through the coin, the extra life and the potion that hang over the floor.
{
  cat "$work/to_keep.txt"
  printf '110* 0 0\n80* 2 1\n'
} >"$work/items.txt"
# From the save after the grotto: two down and four right onto the fortress, whose herald shows the
# gate's sign.
{
  printf "$continue2"
  printf '8 0\n5* 0 0\n8 0\n5* 0 0\n2 0\n5* 0 0\n2 0\n5* 0 0\n2 0\n5* 0 0\n2 0\n25* 0 0\n'
  printf '4 0\n5* 0 0\n0 1\n200* 0 0\n'
} >"$work/sign.txt"

# shot NAME ROUTE FRAMES [SAVE]: the frame FRAMES of ROUTE as NAME.png.
shot() {
  local game="$work/game_$1"
  rm -rf "$game"
  cp -r "$work/demo" "$game"
  if [ -n "${4:-}" ]; then
    mkdir -p "$game/user_data/story"
    cp "$4/Option.dat" "$game/user_data/"
    cp "$4"/story/*.dat "$game/user_data/story/"
  fi
  local input=()
  [ -n "$2" ] && input=(--input "$work/$2")
  "$build/bin/kestrix" --headless --unpaced --game "$game" "${input[@]}" --frames "$3" \
    --screenshot "$out/$1.png" >/dev/null
  echo "wrote $out/$1.png"
}

shot title "" 40
shot map meadow.txt 100
shot question meadow.txt 275
shot stage meadow.txt 430
shot boss keep.txt 384 tests/shell/data/story_after_fortress
shot results meadow.txt 745
shot fallen keep.txt 1000 tests/shell/data/story_after_fortress
shot items items.txt 340 tests/shell/data/story_after_fortress
shot sign sign.txt 380 tests/shell/data/story_after_grotto

# The replay list: two clears of the meadow, each saved by the option "every play" (the story saves'
# Option.dat holds it), renamed to fixed times with their files' times to match, so that the picture
# is the same on every run; the list shows them in its first order, oldest first.
list="$work/game_replays"
cp -r "$work/demo" "$list"
mkdir -p "$list/user_data/rpl4"
for stamp in "2024-01-05 09:30:07" "2024-01-06 14:02:45"; do
  game="$work/game_clear"
  rm -rf "$game"
  cp -r "$work/demo" "$game"
  mkdir -p "$game/user_data"
  cp tests/shell/data/story_after_meadow/Option.dat "$game/user_data/"
  "$build/bin/kestrix" --headless --unpaced --game "$game" --input "$work/meadow.txt" --frames 800 >/dev/null
  saved=("$game"/user_data/rpl4/*_Stage1_CLEAR_.rpl4_996)
  name=$(date -d "$stamp" +%Y_%m%d_%H%M%S)_Stage1_CLEAR_.rpl4_996
  mv "${saved[0]}" "$list/user_data/rpl4/$name"
  touch -d "$stamp" "$list/user_data/rpl4/$name"
done
# The title fades in; down four items to REPLAYS, decide; the list fades in.
printf '30* 0 0\n8 0\n3* 0 0\n8 0\n3* 0 0\n8 0\n3* 0 0\n8 0\n3* 0 0\n0 1\n40* 0 0\n' >"$work/replays.txt"
"$build/bin/kestrix" --headless --unpaced --game "$list" --input "$work/replays.txt" --frames 90 \
  --screenshot "$out/replays.png" >/dev/null
echo "wrote $out/replays.png"
