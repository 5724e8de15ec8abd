# The save-heavy routes of the demo game that the sweeps over saving runs share (kill-saves.sh,
# fault-sweep.sh), and what they check the saved files with. Sourced from the project's top folder.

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

# write_save_routes DIR: the routes as input files in DIR (setup, options, story, challenge .txt).
write_save_routes() {
  # The first start: the replay auto-save (six items down) two steps on to "always", kept, and out; the
  # program ends on the title at its frame limit.
  piece options_replays_always >"$1/setup.txt"

  # Options: one round goes into the option screen, the colour one step on, decided, and out again (the
  # save). The title keeps its cursor on the option item, so every later round starts with a decide.
  {
    to_options
    repeat 200 "0 1" "25* 0 0" "0 1" "2* 0 0" "4 0" "2* 0 0" "0 1" "2* 0 0" "0 2" "25* 0 0"
  } >"$1/options.txt"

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
  } >"$1/story.txt"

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
  } >"$1/challenge.txt"
}

# The record class of each file the player writes under user_data, by name.
class_of() {
  case "$1" in
    Option.dat) echo cOptionData ;;
    Replay.dat) echo cReplayListData ;;
    Free.dat) echo cFreeListData ;;
    Boot.dat) echo cBootData ;;
    Window.dat) echo cWindowData ;;
    story/Story*.dat | challenge/Challenge.dat) echo save ;;
    *.rkg) echo ranking ;;
    rpl4/*.rpl4*) echo replay ;;
    *) echo "" ;;
  esac
}
