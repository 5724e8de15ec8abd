#!/usr/bin/env bash
# Plays the demo game with one of its stored integers overwritten, through the test program
# (tests/shell/probe) built with the sanitizers. kxrec ints lists every integer a file stores (members,
# counts, lengths, version words); each is set in turn to the ends of its width and to the values that
# overflow sums and products most easily: for 4 bytes INT_MIN, INT_MAX, 0x40000000, -1 and 0, for 2
# and 1 bytes the signed ends, -1 (the unsigned end) and 0.
#
# The files and the route each is played on:
#   - the keep's stage file, the common palette and the database files: the keep test-played for a
#     few hundred frames, walking, jumping and firing at its lord;
#   - the System record, the world map, the options and the second story slot (a save made after the
#     fortress): the title, continue on slot 2, the world map to the keep, and the same play there;
#   - the player's other files, made first by playing tests/shell/data/routes/other_files.txt (a
#     free-play stage cleared with its replay saved, challenge world 1 cleared and ranked): the free
#     list (Free.dat) and back, the replay list (Replay.dat) playing that replay (its stage image, its
#     input and its save data) to its results; the challenge select (Challenge.dat) with the ranking
#     panel (c01.rkg) shown through every kind, then world 1 played; the keep's test play with the
#     start-up dialog asked for (Boot.dat, System.ini's Direct3D=2), in a window (Window.dat, run
#     without --headless on the dummy video driver, WindowMode=2), and with a key configuration that
#     is on (KeyConfig.dat, a raw block: its integers are listed here, not by kxrec).
#
# A case passes when the program returns by itself (no signal, no sanitizer report, within the time
# limit) and either
#   - played its frames to the end (status 0) with no report line naming the file; or
#   - refused the file: a report line names it, and the program either stopped with its failure
#     status (1) or went on without it (status 0: a damaged options file read as its defaults, a
#     damaged slot refused in the slot list); or, for the System record, stopped at start-up with the
#     display check's line, the settings list giving System.ini's keys a display mode it refuses.
#
#   scripts/int-sweep.sh [all|members|sample [BUILD]]   (default: sample, with the build in build-asan/)
# "sample" takes a fixed spread of cases: the first place of one member in every seventeen, with its
# values in turn (about seventy cases); "members" the first and the last place of every member (by
# file and name) with every value; "all" runs every integer of every file with every value.
# KX_SWEEP_SHARD=K/N runs only the cases whose number is K modulo N; KX_SWEEP_JOBS=J runs J cases at
# a time; KX_SWEEP_ONLY=REGEX takes only the files whose game path matches, KX_SWEEP_MEMBERS=REGEX only
# the members whose name (as kxrec ints gives it) matches, KX_SWEEP_OFFSETS=FROM-TO[,FROM-TO...] only the
# integers whose byte offset lies in one of the ranges (both ends included; of the file KX_SWEEP_ONLY
# names, as offsets differ by file).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sweep-lib.sh
which=${1:-sample}
build=${2:-build-asan}
probe=$PWD/$build/bin/shell_probe
kxbuild=$PWD/$build/bin/kxbuild
kxrec=$PWD/$build/bin/kxrec
for tool in "$probe" "$kxbuild" "$kxrec"; do
  [ -x "$tool" ] || { echo "int-sweep: $tool is missing (build first)" >&2; exit 2; }
done
case "$which" in all | members | sample) ;; *) echo "usage: scripts/int-sweep.sh [all|members|sample [BUILD]]" >&2; exit 2 ;; esac

sweep_start int_sweep

# prepare_route DIR ROUTE: what the route needs beside the pristine folder.
prepare_route() {
  case $2 in
    boot) sed -i 's/^Direct3D=[0-9]*/Direct3D=2/' "$1/System.ini" ;;
    window) sed -i 's/^WindowMode=[0-9]*/WindowMode=2/' "$1/System.ini" ;;
    keys) cp "$work/KeyConfig.dat" "$1/user_data/" ;;
  esac
}

# The save the front route continues: the options and both story slots after the fortress.
cp -a tests/shell/data/story_after_fortress/. "$work/pristine/user_data/"
# The other files as a player makes them: played on a copy (its options changed on the way), from
# which only the new files are kept. The probe's clock fixes the replay files' names; the start-up
# dialog, asked for by Direct3D=2, is answered with its start button.
cp -a "$work/pristine" "$work/made"
prepare_route "$work/made" boot
mkdir -p "$work/made-run"
if ! XDG_RUNTIME_DIR=$work/made-run timeout -s KILL 180 "$probe" --manual-clock --press 1000 \
  --route tests/shell/data/routes/other_files.txt -- --game "$work/made" --unpaced --frames 5000 \
  >"$work/made-run/out" 2>"$work/made-run/err"; then
  echo "int-sweep: the route that makes the other files does not play:" >&2
  cat "$work/made-run/err" >&2
  exit 1
fi
for file in Free.dat Replay.dat Boot.dat Window.dat challenge; do cp -a "$work/made/user_data/$file" "$work/pristine/user_data/"; done
# Only the free play's replay: the list sorts by the files' times, which the sweep's writes change, and
# with one file its row is the one Replay.dat keeps whatever the order.
mkdir -p "$work/pristine/user_data/rpl4"
cp -a "$work/made/user_data/rpl4/"*_c02-1_CLEAR_.rpl4_996 "$work/pristine/user_data/rpl4/"
rm -rf "$work/made" "$work/made-run"
replay=$(cd "$work/pristine" && ls user_data/rpl4/*)
# The key configuration, on, with the default keys: twelve keyboard bindings, twelve in use, one set.
{
  for key in 25 27 26 28 5a 58 43 56 41 53 44 46; do printf "\x08\x00\x00\x00\x$key\x00\x00\x00"; done
  printf '\x0c\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00'
} >"$work/KeyConfig.dat"

# The keep: right with a jump and shots, a pause, left, then right firing.
play='60* 2 0
15* 2 1
30* 2 2
30* 0 2
60* 1 0
15* 1 3
60* 2 2'
printf '%s\n300* 0 0\n' "$play" >"$work/stage.txt"
# The title's fade-in, continue, slot 2; on the map two steps right and one up to the keep, which is
# played as above once its caption has gone.
printf '%s\n%s\n' '12* 0 0
8 0
3* 0 0
0 1
8* 0 0
8 0
5* 0 0
0 1
40* 0 0
2 0
5* 0 0
2 0
40* 0 0
4 0
5* 0 0
0 1
100* 0 0' "$play" >"$work/front.txt"
# The title's fade-in; FREE (the list opens on the row Free.dat keeps) and back; REPLAY, and the row
# Replay.dat keeps (the free play's replay) played to its results.
printf '%s\n' '12* 0 0' '8 0' '3* 0 0' '8 0' '3* 0 0' '8 0' '3* 0 0' '0 1' '40* 0 0' '0 2' '40* 0 0' '8 0' '3* 0 0' \
  '0 1' '40* 0 0' '0 1' '600* 0 0' >"$work/replay.txt"
# The title's fade-in; CHALLENGE; the ranking panel shown and turned through its kinds; world 1 played
# as the keep is.
printf '%s\n' '12* 0 0' '8 0' '3* 0 0' '8 0' '3* 0 0' '0 1' '40* 0 0' '0 4' '5* 0 0' '0 8' '5* 0 0' '0 8' '5* 0 0' \
  '0 8' '5* 0 0' '0 8' '5* 0 0' '0 1' '100* 0 0' "$play" >"$work/challenge.txt"

# FILE CLASS ROUTE [THIN] per line: what the sweep overwrites.
targets=("data/stg4/Keep.stg4_001 stage stage" "data/CommonPalette.cplt4 palette stage")
for list in AnimeSet:cAnimeSetList Anime:cAnimeList Bmp_CharaExc:cBmpCharaExcList SwordType:cSwordTypeList \
  Effect:cEffectList CharaEffect:cCharaEffectList ScrEffect:cScrEffectList Picture:cPictureList \
  Sound:cSoundList Bgm:cBgmEntryList; do
  targets+=("data/database/${list%:*}.dat ${list#*:} stage")
done
targets+=("data/System.dat cSystemData front" "data/WorldMap.dat worldmap front" "user_data/Option.dat cOptionData front"
  "user_data/story/Story02.dat save front")
# KeyConfig.dat is no record file: its class "-" stands for the block's own list (keyconfig_ints). The
# replay file's sample is thinned to one member in four (a fourth field): most of its members are the
# stage image's, whose reader the keep's stage file has in the sample already.
targets+=("$replay replay replay 4" "user_data/Replay.dat cReplayListData replay" "user_data/Free.dat cFreeListData replay"
  "user_data/challenge/Challenge.dat save challenge" "user_data/challenge/c01.rkg ranking challenge"
  "user_data/Boot.dat cBootData boot" "user_data/Window.dat cWindowData window" "user_data/KeyConfig.dat - keys")

# The integers of KeyConfig.dat as kxrec ints lists a record's: twelve bindings (device, key code and
# a reserved word), the bindings in use, the sets and the switch.
keyconfig_ints() {
  local k
  for ((k = 0; k < 12; k++)); do printf '%d 4 nDevice\n%d 2 wCode\n%d 2 wReserved\n' $((8 * k)) $((8 * k + 4)) $((8 * k + 6)); done
  printf '96 4 nBindingCount\n100 4 nPlayerCount\n104 4 bEnabled\n'
}

# run_probe DIR ROUTE OUT: the route on DIR; stdout and stderr go to OUT/out and OUT/err, each OUT with
# its own runtime folder (the instance lock there admits one program at a time).
run_probe() {
  local dir=$1 route=$2 out=$3 input=$2 shown=(--headless) asked=()
  mkdir -p "$out/run"
  case $route in
    stage | boot | window | keys) set -- --test-play 'data\stg4\Keep.stg4_001' --frames 300 && input=stage ;;
    replay) set -- --frames 700 ;;
    *) set -- --frames 600 ;;
  esac
  [ "$route" != window ] || shown=()
  [ "$route" != boot ] || asked=(--press 1000)
  XDG_RUNTIME_DIR=$out/run timeout -s KILL 180 "$probe" --answers yes,yes,yes,yes "${asked[@]}" -- --game "$dir" \
    "${shown[@]}" --unpaced --input "$work/$input.txt" "$@" >"$out/out" 2>"$out/err"
}

# Every route plays undamaged first: the first two on the pristine folder itself (which gets what a
# start makes), the others on a copy made ready for them.
for route in stage front replay challenge boot window keys; do
  dir=$work/pristine
  if [ "$route" != stage ] && [ "$route" != front ]; then
    dir=$work/check
    rm -rf "$dir"
    cp -a "$work/pristine" "$dir"
    prepare_route "$dir" "$route"
  fi
  if ! run_probe "$dir" "$route" "$work" || grep -qaF 'damaged' "$dir/Report_Game.txt"; then
    echo "int-sweep: the $route route does not play undamaged:" >&2
    cat "$work/err" >&2
    exit 1
  fi
done
rm -rf "$work/check" "$work/pristine/Report_Game.txt"

# The start-up's refusal of a display mode the settings ask for (code page 932, as the report holds it).
display_check=$(printf '画面モードが不正です' | iconv -f UTF-8 -t CP932)

# The little-endian bytes of each value, by width.
declare -A values=(
  [4]='INT_MIN:\x00\x00\x00\x80 INT_MAX:\xff\xff\xff\x7f 0x40000000:\x00\x00\x00\x40 -1:\xff\xff\xff\xff 0:\x00\x00\x00\x00'
  [2]='-32768:\x00\x80 32767:\xff\x7f -1:\xff\xff 0:\x00\x00'
  [1]='-128:\x80 127:\x7f -1:\xff 0:\x00'
)

# Whether an offset lies in one of the KX_SWEEP_OFFSETS ranges (always, without them).
in_offsets() {
  local range
  [ -n "${KX_SWEEP_OFFSETS:-}" ] || return 0
  for range in ${KX_SWEEP_OFFSETS//,/ }; do
    [ "$1" -lt "${range%-*}" ] || [ "$1" -gt "${range#*-}" ] || return 0
  done
  return 1
}

# The cases this run takes, in order: "FILE ROUTE OFFSET WIDTH VALUE BYTES NAME" per line.
cases=()
index=0
ints=0
member=0
declare -A seen
for target in "${targets[@]}"; do
  read -r file class route thin <<<"$target"
  [[ -z "${KX_SWEEP_ONLY:-}" || "$file" =~ $KX_SWEEP_ONLY ]] || continue
  picked=0
  if [ "$class" = - ]; then keyconfig_ints >"$work/ints"; else
    "$kxrec" --game "$work/pristine" ints --as "$class" "$work/pristine/$file" >"$work/ints" ||
      { echo "int-sweep: kxrec cannot list the integers of $file" >&2; exit 1; }
  fi
  # The last place of each member, for "members".
  declare -A last=()
  while read -r offset size name; do last[$name]=$offset; done <"$work/ints"
  while read -r offset size name; do
    ints=$((ints + 1))
    [[ -z "${KX_SWEEP_MEMBERS:-}" || "$name" =~ $KX_SWEEP_MEMBERS ]] || continue
    in_offsets "$offset" || continue
    take=1
    if [ "$which" = members ]; then
      [ -z "${seen[$file $name]:-}" ] || [ "${last[$name]}" = "$offset" ] || take=0
      seen[$file $name]=1
    elif [ "$which" = sample ]; then
      # The first place of every seventeenth member (by file and name), with one value, turn by turn.
      if [ -n "${seen[$file $name]:-}" ]; then take=0; else
        seen[$file $name]=1
        member=$((member + 1))
        [ $((member % 17)) = 1 ] || take=0
        # A file with a thinning number THIN gives only every THIN-th of the members picked in it.
        if [ "$take" = 1 ]; then
          picked=$((picked + 1))
          [ $(((picked - 1) % ${thin:-1})) = 0 ] || take=0
        fi
      fi
    fi
    n=0
    for pair in ${values[$size]}; do
      index=$((index + 1))
      n=$((n + 1))
      [ "$take" = 1 ] || continue
      [ "$which" != sample ] || [ $(((member / 17 + n) % 4)) = 0 ] || continue
      [ $((index % shard_n)) = "$shard_k" ] || continue
      cases+=("$file $route $offset $size ${pair%%:*} ${pair#*:} $name")
    done
  done <"$work/ints"
done

# One case in its own folder under $work/$2: writes its line to $work/lines/N and its verdict
# (played, refused or failed) to $work/verdicts/N.
run_case() {
  local n=$1 slot=$work/$2 file route offset size value bytes name dir status why gamepath named=0
  read -r file route offset size value bytes name <<<"${cases[$n]}"
  dir=$slot/case
  rm -rf "$dir"
  mkdir -p "$slot"
  cp -a "$work/pristine" "$dir"
  prepare_route "$dir" "$route"
  # Finished replay files are read-only.
  chmod u+w "$dir/$file"
  printf "$bytes" | dd of="$dir/$file" bs=1 seek="$offset" conv=notrunc status=none
  status=0
  run_probe "$dir" "$route" "$slot" || status=$?
  gamepath=${file//\//\\}
  grep -qaF "$gamepath" "$dir/Report_Game.txt" 2>/dev/null && named=1
  # The System record's settings list feeds System.ini's keys by position: a list whose entries moved
  # gives settings that the start-up's display check refuses, with its own line (which names the
  # settings to look at, not the file).
  if [ "$named" = 0 ] && [ "$file" = data/System.dat ] &&
    grep -qaF "Start-up stopped: $display_check" "$dir/Report_Game.txt" 2>/dev/null; then
    named=1
  fi
  why=$(case_failure "$slot" "$status" 180)
  [ -n "$why" ] || [ "$status" != 1 ] || [ "$named" = 1 ] || why="stopped with no report line naming $gamepath"
  local what="$file $name (offset $offset, $size bytes) = $value"
  if [ -n "$why" ]; then
    record_failure "$n" int-sweep "$what" "$why" "$slot"
  elif [ "$named" = 0 ]; then
    echo played >"$work/verdicts/$n"
    echo "  $what: played" >"$work/lines/$n"
  else
    echo refused >"$work/verdicts/$n"
    echo "  $what: refused (status $status): $(grep -a -m1 -F -e "$gamepath" -e "Start-up stopped: " "$dir/Report_Game.txt" |
      iconv -f CP932 -t UTF-8 -c | tr -d '\r')" >"$work/lines/$n"
  fi
  rm -rf "$dir"
}

run_cases
declare -A counts
print_cases int-sweep
ran=${#cases[@]} played=${counts[played]:-0} refused=${counts[refused]:-0} failed=${counts[failed]:-0}
echo "int-sweep: $ran cases ($which; ${#targets[@]} files, $ints integers), $((played + refused)) passed" \
  "($played played, $refused refused with a report line naming the file), $failed failed"
[ "$failed" = 0 ]
