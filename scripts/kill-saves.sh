#!/usr/bin/env bash
# Kills the player with SIGKILL while it saves, again and again, and checks after every kill that
# nothing it saves was lost or left half written:
#   - every file under user_data loads with kxrec (status 0): the previous complete version or the
#     new one, never a torn one;
#   - replay files are never overwritten (a replay seen before the kill keeps its bytes);
#   - the next start runs normally (it goes on to save again; after the last kill it ends with
#     status 0) and, holding the instance lock, removes the temporary files the killed saves left
#     behind, so that no list can ever show one.
# The route is the save-heavy one the player reaches from its title: the option screen entered and
# left again and again (each leave writes Option.dat), and the lists written at exit.
#
#   scripts/kill-saves.sh [KILLS [SEED [BUILD]]]   (default 20 kills from seed 1 with the build in build/)
# The kill moments come from SEED, so a run is repeatable as far as the machine's timing allows.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-20}
seed=${2:-1}
build=${3:-build}
bin=$PWD/$build/bin
for tool in kestrix kxbuild kxrec; do
  [ -x "$bin/$tool" ] || { echo "kill-saves: $bin/$tool is missing (build first)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/kx_kill_saves.XXXXXX)
trap 'rm -rf "$work"' EXIT
game=$work/game
export XDG_RUNTIME_DIR=$work/run SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_RUNTIME_DIR"
"$bin/kxbuild" demo "$game" >/dev/null

# One round: into the option screen, the colour one step on, decided, and out again (the save).
# The title keeps its cursor on the option item, so every later round starts with a decide.
{
  echo "# the title's fade-in, then down to the option item"
  echo "30* 0 0"
  for _ in 1 2 3 4 5; do echo "0x8 0"; echo "0 0"; done
  for _ in $(seq 1 200); do
    echo "0 1"      # decide: into the option screen
    echo "25* 0 0"  # its fade-in
    echo "0 1"      # the colour item
    echo "2* 0 0"
    echo "4 0"      # one step on
    echo "2* 0 0"
    echo "0 1"      # keep it
    echo "2* 0 0"
    echo "0 2"      # leave: Option.dat is written at the end of the fade-out
    echo "25* 0 0"  # fade-out, then the title's fade-in
  done
} >"$work/route.txt"
frames=$((30 + 10 + 200 * 61))

# The record class of each file the player writes under user_data, by name.
class_of() {
  case "$1" in
    Option.dat) echo cOptionData ;;
    Replay.dat) echo cReplayListData ;;
    Free.dat) echo cFreeListData ;;
    Boot.dat) echo cBootData ;;
    story/Story*.dat | challenge/Challenge.dat) echo save ;;
    *.rkg) echo ranking ;;
    rpl4/*.rpl4*) echo replay ;;
    *) echo "" ;;
  esac
}

declare -A replay_sum
check_files() {
  local what=$1 rel cls
  while IFS= read -r -d '' path; do
    rel=${path#"$game/user_data/"}
    case "$(basename "$rel")" in .kxtmp-*) continue ;; esac
    cls=$(class_of "$rel")
    if [ -z "$cls" ]; then
      echo "kill-saves: $what: user_data/$rel is not a file the player writes" >&2
      return 1
    fi
    local game_args=()
    # Only replays carry what needs the game's database to read.
    [ "$cls" != replay ] || game_args=(--game "$game")
    if ! "$bin/kxrec" "${game_args[@]}" dump --as "$cls" "$path" >/dev/null 2>"$work/kxrec.err"; then
      echo "kill-saves: $what: user_data/$rel does not load: $(cat "$work/kxrec.err")" >&2
      cp "$path" "/tmp/kx_kill_saves_failed_$(basename "$rel")" 2>/dev/null || true
      return 1
    fi
    if [ "$cls" = replay ]; then
      local sum
      sum=$(cksum <"$path")
      if [ -n "${replay_sum[$rel]:-}" ] && [ "${replay_sum[$rel]}" != "$sum" ]; then
        echo "kill-saves: $what: user_data/$rel was overwritten" >&2
        return 1
      fi
      replay_sum[$rel]=$sum
    fi
  done < <(find "$game/user_data" -type f -print0)
}

temporaries() { find "$game/user_data" -name '.kxtmp-*' | wc -l; }

# Which Option.dat is there: a save renames a new file over the old one. The inode alone does not
# tell: the file system hands the freed number to the next save's file, so two numbers alternate
# when saves come quickly; with the modification time (in nanoseconds) every save differs.
inode() { stat -c '%i %y' "$game/user_data/Option.dat" 2>/dev/null || echo none; }
# Temporary files of the writer's pattern whose owner is not the given pid.
stale() { find "$game/user_data" -name '.kxtmp-*' ! -name ".kxtmp-$1-*" | wc -l; }

RANDOM=$seed
left_behind=0
written=0
for ((k = 1; k <= kills; k++)); do
  # The moment: 0 to 2 s after the run's first save was seen; a save comes every 61 frames (tens of
  # milliseconds unpaced). Counted from the first save rather than from the spawn, so that a slow start-up on a
  # busy machine cannot move every kill before the saves.
  delay=$(((RANDOM * 32768 + RANDOM) % 2000))
  first=$(inode)
  "$bin/kestrix" --game "$game" --headless --unpaced --frames "$frames" --input "$work/route.txt" \
    >/dev/null 2>&1 &
  pid=$!
  for ((t = 0; t < 6000; t++)); do
    now=$(inode)
    [ "$now" = "$first" ] || break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if [ "$now" = "$first" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "kill-saves: run $k never saved (start-up failed or took over a minute)" >&2
    exit 1
  fi
  # The start before this save, holding the instance lock, removed what the last kill left.
  if [ "$(stale "$pid")" != 0 ]; then
    echo "kill-saves: run $k started without removing the temporary files of the killed run:" >&2
    find "$game/user_data" -name '.kxtmp-*' >&2
    exit 1
  fi
  saved=$now
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # A save renames a new file over the old one.
  [ "$saved" = "$(inode)" ] || written=$((written + 1))
  left_behind=$((left_behind + $(temporaries)))
  check_files "kill $k (${delay} ms after the first save)" || exit 1
  [ $((k % 50)) != 0 ] || echo "kill-saves: $k kills so far, every file whole ($written cut a run of saves," \
    "$left_behind left a temporary file)"
done

# The last start: normal, and it clears what the last kill left.
if ! "$bin/kestrix" --game "$game" --headless --unpaced --frames 2 >/dev/null 2>&1; then
  echo "kill-saves: the start after the last kill failed" >&2
  exit 1
fi
if [ "$(temporaries)" != 0 ]; then
  echo "kill-saves: the start after the last kill left temporary files:" >&2
  find "$game/user_data" -name '.kxtmp-*' >&2
  exit 1
fi
check_files "start after the last kill" || exit 1
echo "kill-saves: $kills kills (seed $seed): every file whole after each; Option.dat rewritten between the" \
  "first save and the kill in $written runs; $left_behind temporary files left by kills, each removed by the next start"
