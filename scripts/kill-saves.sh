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

. scripts/save-routes.sh
write_save_routes "$work"

routes=(options story challenge)
declare -A frames=([options]=$((40 + 200 * 61)) [story]=3000 [challenge]=3000)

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
