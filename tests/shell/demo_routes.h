// The pieces of the demo game's routes that the whole-game tests and the scripts (kill-saves.sh,
// test.sh) share, one file each in tests/shell/data/routes: input lines ("COUNT* DIRS BUTTONS [KEY]"),
// with the probe's steps ("@ SCENE STATE" waits, "shot NAME") where a probe route needs them.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "process_util.h"

namespace kxtest {

// The piece as written.
inline std::string RoutePiece(const std::string& name) {
  return ReadFile(std::filesystem::path(KX_TEST_DATA_DIR) / "routes" / (name + ".txt"));
}

// From the title into the demo's first stage, the meadow: a new game on slot 1, the stage, and the
// guide's question answered with its first answer; the script's last frame is 292, the hero in play.
inline std::string ToTheMeadowsPlay() {
  return "# the title fades in\n30* 0 0\n" + RoutePiece("new_game_first_stage") +
         "# the guide's question: the first answer\n0 1\n30* 0 0\n";
}

// On the map, two cells right onto a node and its prompt's "yes": the node's stage in play. With the
// probe's waits.
inline constexpr const char* kProbeTwoRightIntoTheStage = "2 0\n10* 0 0\n2 0\n@ 1 2\n5* 0 0\n4 0\n5* 0 0\n0 1\n@ 6 2\n";

// From the title: START, a new game on slot 1, and the first node's stage, the meadow, in play. With
// the probe's waits.
inline std::string ProbeToTheMeadow() {
  return std::string("@ 0 1\n2* 0 0\n0 1\n@ 0 2\n5* 0 0\n0 1\n@ 1 1\n") + kProbeTwoRightIntoTheStage;
}

// Then right for 40 frames and Esc, on frame 332: the quit question, whose Yes closes the run there.
inline std::string EscInTheMeadow() { return ToTheMeadowsPlay() + "40* 2 0\n0 0 ESC\n"; }
inline constexpr int kEscInTheMeadowFrame = 332;

// The same route as a string of its own.
inline const std::string kRouteToTheMeadow = ProbeToTheMeadow();

// Then the guide's question, which opens 31 frames into play and waits for decide.
inline std::string RouteToTheQuestion() { return kRouteToTheMeadow + "59* 0 0\n"; }

// Then the question's first answer, the gap and the pit jumped, the goal: the results.
inline std::string RouteToTheResults() { return RouteToTheQuestion() + RoutePiece("meadow_answer_to_results"); }

// A menu's cursor n rows down, each step given frames to settle.
inline std::string RouteDown(int n, int frames) {
  std::string route;
  for (int i = 0; i < n; ++i) route += "8 0\n" + std::to_string(frames) + "* 0 0\n";
  return route;
}

// The title's cursor n items down, and decide.
inline std::string RouteTitleItem(int n) { return "@ 0 1\n" + RouteDown(n, 3) + "0 1\n"; }

// A route as an input script: the probe's waits and shots left out.
inline std::string WithoutProbeSteps(const std::string& route) {
  std::istringstream in(route);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@ ", 0) != 0 && line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

}  // namespace kxtest
