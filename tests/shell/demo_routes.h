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

// A route as an input script: the probe's waits and shots left out.
inline std::string WithoutProbeSteps(const std::string& route) {
  std::istringstream in(route);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@ ", 0) != 0 && line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

}  // namespace kxtest
