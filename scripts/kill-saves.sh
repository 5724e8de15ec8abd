#!/usr/bin/env bash
# Kills the player with SIGKILL while it saves, again and again, and checks after every kill that
# nothing it saves was lost or left half written:
#   - every file under user_data loads with kxrec (status 0): the previous complete version or the
#     new one, never a torn one (options, the lists, story slots, Challenge.dat, rankings, replays);
#   - replay files are never overwritten (a replay seen before the kill keeps its bytes);
#   - the next start runs normally (it goes on to save again; after the last kill it ends with
#     status 0) and, holding the instance lock, removes the temporary files the killed saves left
#     behind, so that no list can ever show one.
# The runs take three save-heavy routes of the demo game in turn (run k takes route k mod 3):
#   options    the option screen entered and left again and again (each leave writes Option.dat);
#   story      a new game on slot 1, the first stage cleared with its ranking registered (F3), its
#              replay auto-saved, the map's auto-save to slot 1, the world-map menu's save over slot
#              2, and QUIT (the lists are written at exit);
#   challenge  the first challenge world's two parts cleared (a replay each, the world's ranking,
#              Challenge.dat), back to the title and QUIT.
# Before the kills, one whole run of each sets the replay auto-save to "always" and shows that the
# routes reach their files; it also measures how long each run goes on saving after its first save,
# the window the kill moments are drawn from.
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
data=$game/user_data
export XDG_RUNTIME_DIR=$work/run SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_RUNTIME_DIR"
"$bin/kxbuild" demo "$game" >/dev/null

# Input lines: COUNT* DIRS BUTTONS [KEY], one a line; directions 1 left, 2 right, 4 up, 8 down; decide
# is button 1, cancel button 2 (in play button 1 jumps and button 2 shoots).
lines() { printf '%s\n' "$@"; }
repeat() { # COUNT LINE...: the lines, COUNT times over
  local n=$1 i
  shift
  for ((i = 0; i < n; i++)); do lines "$@"; done
}
# A piece of the routes the whole-game tests take too (tests/shell/data/routes), as input lines: the
# probe's waits and shots left out.
piece() { grep -v -e '^@ ' -e '^shot ' "tests/shell/data/routes/$1.txt"; }
# The title's fade-in, then down five items to OPTION.
to_options() { lines "30* 0 0"; repeat 5 "0x8 0" "0 0"; }
# N items down from the title's cursor to QUIT, and decide: the program ends.
quit() { repeat "$1" "8 0" "3* 0 0"; lines "0 1" "60* 0 0"; }

# The first start: the replay auto-save (six items down) two steps on to "always", kept, and out; the
# program ends on the title at its frame limit.
piece options_replays_always >"$work/setup.txt"

# Options: one round goes into the option screen, the colour one step on, decided, and out again (the
# save). The title keeps its cursor on the option item, so every later round starts with a decide.
{
  to_options
  repeat 200 "0 1" "25* 0 0" "0 1" "2* 0 0" "4 0" "2* 0 0" "0 1" "2* 0 0" "0 2" "25* 0 0"
} >"$work/options.txt"

# Story: a new game on slot 1 (a new game takes only an empty slot: the harness removes slot 1 before
# each run), two steps right onto the first node and "yes"; the guide's question; right, a jump over
# the gap, right, a jump over the pit, right onto the goal; at the results F3 registers the ranking,
# decide leaves the ranking view and the end wait; on the map (auto-save to slot 1) the world-map menu
# saves to slot 2 (confirmed), its last item goes back to the title, and QUIT.
{
  lines "30* 0 0"
  piece new_game_first_stage
  lines "0 1" "40* 0 0"
  lines "60* 2 0" "20* 2 1" "135* 2 0" "25* 2 1" "120* 2 0"
  lines "60* 0 0" "0 0 F3" "60* 0 0" "0 1" "60* 0 0" "0 1" "80* 0 0"
  piece map_menu_save_quit
  lines "60* 0 0"
} >"$work/story.txt"

# Challenge: down two items to CHALLENGE, the first world. Each part: right while shooting, a jump
# over the gap, on past the spring, a jump over the far gap and on to the goal. F3 at the results
# (the world's ranking after its last part), decide; after the second part the stage select, where
# cancel goes back to the title, and QUIT.
part() { lines "55* 2 2" "20* 2 3" "100* 2 2" "25* 2 3" "115* 2 2" "25* 2 3" "100* 2 2" "0 0 F3" "60* 0 0" "0 1"; }
{
  lines "30* 0 0"
  repeat 2 "0x8 0" "0 0"
  lines "0 1" "40* 0 0" "0 1" "90* 0 0"
  part
  lines "90* 0 0"
  part
  lines "60* 0 0" "0 1" "80* 0 0" "0 2" "40* 0 0"
  quit 4
} >"$work/challenge.txt"

routes=(options story challenge)
declare -A frames=([options]=$((40 + 200 * 61)) [story]=3000 [challenge]=3000)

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

# What was checked already, by path: inode, size and modification time. A file that has not changed
# since it loaded is not loaded again.
declare -A replay_sum checked
check_files() {
  local what=$1 path rel cls id
  while IFS= read -r -d '' path; do
    rel=${path#"$data/"}
    case "$(basename "$rel")" in .kxtmp-*) continue ;; esac
    id=$(stat -c '%i %s %y' "$path")
    [ "${checked[$rel]:-}" != "$id" ] || continue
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
    checked[$rel]=$id
  done < <(find "$data" -type f -print0)
}

temporaries() { find "$data" -name '.kxtmp-*' | wc -l; }
# Temporary files of the writer's pattern whose owner is not the given pid.
stale() { find "$data" -name '.kxtmp-*' ! -name ".kxtmp-$1-*" | wc -l; }
# What is saved: every file but the temporaries, with its inode and modification time (in
# nanoseconds). The inode alone does not tell: the file system hands a freed number to the next
# save's file, so two numbers alternate when saves come quickly.
saved() { find "$data" -type f ! -name '.kxtmp-*' -printf '%P %i %T@ %s\n' 2>/dev/null | cksum; }
# Milliseconds in $now (without a process: on a busy machine every fork counts).
stamp() { now=$((${EPOCHREALTIME/./} / 1000)); }

# Starts route $1 in the background (pid in $pid) and waits for its first save: the saved files
# change, or the run ends. Sets $first_save to the time of that save and $first_state to the files.
# Looking starts after the route's settling time: half the time its whole run took to its first save.
declare -A settle=([options]=0 [story]=0 [challenge]=0)
start_run() {
  local route=$1 before t spawned
  # A new game takes only an empty slot.
  [ "$route" != story ] || rm -f "$data/story/Story01.dat"
  before=$(saved)
  first_state=$before
  "$bin/kestrix" --game "$game" --headless --unpaced --frames "${frames[$route]}" --input "$work/$route.txt" \
    >/dev/null 2>&1 &
  pid=$!
  stamp
  spawned=$now
  sleep "${settle[$route]}"
  for ((t = 0; t < 3000; t++)); do
    first_state=$(saved)
    [ "$first_state" = "$before" ] || break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  stamp
  first_save=$now
  to_first=$((now - spawned))
  if [ "$first_state" = "$before" ] && [ "$(saved)" = "$before" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "kill-saves: a run of the $route route never saved (start-up failed or took over a minute)" >&2
    exit 1
  fi
}

# The first start, then one whole run of the story and challenge routes: each ends by itself, has
# written what its route saves, and gives the window of its saves.
"$bin/kestrix" --game "$game" --headless --unpaced --frames 120 --input "$work/setup.txt" >/dev/null 2>&1 ||
  { echo "kill-saves: the first start failed" >&2; exit 1; }
declare -A window=([options]=2000)
for route in story challenge; do
  start_run "$route"
  status=0
  wait "$pid" || status=$?
  stamp
  window[$route]=$((now - first_save))
  printf -v "settle[$route]" '%d.%03d' $((to_first / 2000)) $((to_first / 2 % 1000))
  if [ "$status" != 0 ]; then
    echo "kill-saves: the whole run of the $route route ended with status $status" >&2
    exit 1
  fi
done
replays=$(find "$data/rpl4" -name '*.rpl4_*' | wc -l)
for rel in Option.dat Free.dat Replay.dat story/Story01.dat story/Story02.dat story/Stage1.rkg \
  challenge/Challenge.dat challenge/c01.rkg; do
  [ -s "$data/$rel" ] || { echo "kill-saves: the routes did not write user_data/$rel" >&2; exit 1; }
done
if [ "$replays" != 3 ]; then
  echo "kill-saves: the routes auto-saved $replays replays, not 3" >&2
  exit 1
fi
check_files "the whole runs" || exit 1

RANDOM=$seed
left_behind=0
declare -A runs cut ended
for ((k = 1; k <= kills; k++)); do
  route=${routes[k % 3]}
  # The moment: from the run's first save to the end of its window (the options route saves every
  # 61 frames for far longer). Counted from the first save rather than from the spawn, so that a slow
  # start-up on a busy machine cannot move every kill before the saves.
  delay=$(((RANDOM * 32768 + RANDOM) % ${window[$route]}))
  printf -v pause '%d.%03d' $((delay / 1000)) $((delay % 1000))
  start_run "$route"
  sleep "$pause"
  if kill -KILL "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || true
  else
    # The run reached its end before the moment: it must have ended normally.
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || { echo "kill-saves: run $k ($route) ended with status $status" >&2; exit 1; }
    ended[$route]=$((${ended[$route]:-0} + 1))
  fi
  # The start of this run, holding the instance lock, removed what the last kill left: the only
  # temporary files are this run's own.
  if [ "$(stale "$pid")" != 0 ]; then
    echo "kill-saves: run $k ($route) started without removing the temporary files of the killed run:" >&2
    find "$data" -name '.kxtmp-*' >&2
    exit 1
  fi
  runs[$route]=$((${runs[$route]:-0} + 1))
  [ "$first_state" = "$(saved)" ] || cut[$route]=$((${cut[$route]:-0} + 1))
  left_behind=$((left_behind + $(temporaries)))
  check_files "kill $k ($route, ${delay} ms after its first save)" || exit 1
  [ $((k % 50)) != 0 ] || echo "kill-saves: $k kills so far, every file whole ($left_behind left a temporary file)"
done

# The last start: normal, and it clears what the last kill left.
if ! "$bin/kestrix" --game "$game" --headless --unpaced --frames 2 >/dev/null 2>&1; then
  echo "kill-saves: the start after the last kill failed" >&2
  exit 1
fi
if [ "$(temporaries)" != 0 ]; then
  echo "kill-saves: the start after the last kill left temporary files:" >&2
  find "$data" -name '.kxtmp-*' >&2
  exit 1
fi
check_files "start after the last kill" || exit 1
summary=""
for route in "${routes[@]}"; do
  summary+=" $route ${runs[$route]:-0} (${cut[$route]:-0} saved again before the kill, ${ended[$route]:-0} ended first);"
done
echo "kill-saves: $kills kills (seed $seed): every file whole after each; runs:$summary" \
  "$left_behind temporary files left by kills, each removed by the next start"
