// What can be open when a run is ended from outside, with the probe route that opens it on the demo
// game (the probe's --window-dialogs leaves the dialogs to the program's own): the end-while-open and
// display-lost tests share them.
#pragma once

#include <string>
#include <vector>

#include "../support/test_world.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "gamedata/system_data.h"
#include "process_util.h"

namespace kxtest {

// What is open when the end comes. A dialog (a box, a file chooser) opens by itself at the end of
// the route and is left to the program's own dialogs (the probe's --window-dialogs); a loop stands
// where the route says OPEN, as the last thing the route does.
struct OPENING {
  const char* what;
  std::string route;
  const char* dialog = nullptr;  // what --window-dialogs lists once it is open
  std::vector<std::string> probe;
  bool chooser = false;  // the game asks for files with the file chooser
};

// A chooser opens inside the invisible dialog that asks for the file.
inline constexpr const char* kChooser = "dialog\nfile\n";

// What can be open when the end comes.
enum class OPEN {
  // The title's menu, and the meadow in play once the guide's question is answered (the hero standing
  // still, the stage stays in play for some 3,600 frames); Space then opens the pause menu.
  Title,
  Play,
  Pause,
  // F3 at the meadow's results: the name entry, then (the name given) the ranking view, which the
  // game thread runs on a thread of its own once the entry has answered.
  NameEntry,
  RankingView,
  // The guide's question holds the stage on the pause thread: a message that waits for decide, with
  // a choice.
  Question,
  // The window thread's other dialogs (no frame runs while one is open, and its close box answers
  // only the dialog).
  QuitQuestion,
  ReplaySaveDialog,
  ReplaySaveChooser,
  FreeStageChooser,
  ReplayChooser,
  OptionsNameEntry,
};

inline OPENING Opening(OPEN what) {
  const std::string inPlay = RouteToTheQuestion() + "0 1\n30* 0 0\n";
  switch (what) {
    case OPEN::Title: return {"the title", "@ 0 1\nOPEN\n", nullptr, {}, false};
    case OPEN::Play: return {"play", inPlay + "OPEN\n", nullptr, {}, false};
    case OPEN::Pause: return {"the pause menu", inPlay + "0 0 SPACE\n@ 6 3\nOPEN\n", nullptr, {}, false};
    case OPEN::NameEntry: return {"the name entry", RouteToTheResults() + "0 0 F3\n3000* 0 0\n", "dialog\n", {}, false};
    case OPEN::RankingView:
      return {"the ranking view", RouteToTheResults() + "0 0 F3\n30* 0 0\nOPEN\n", nullptr, {"--name", "KX"}, false};
    case OPEN::Question: return {"the guide's question", RouteToTheQuestion() + "OPEN\n", nullptr, {}, false};
    case OPEN::QuitQuestion:
      return {"the quit question", kRouteToTheMeadow + "10* 0 0\n0 0 ESC\n3000* 0 0\n", "box\n", {}, false};
    case OPEN::ReplaySaveDialog:
      return {"the replay-save dialog", kRouteToTheMeadow + "10* 0 0\n3* 0 0 F1\n3000* 0 0\n", "dialog\n", {}, false};
    case OPEN::ReplaySaveChooser:
      return {
          "the replay save's file chooser", kRouteToTheMeadow + "10* 0 0\n3* 0 0 F1\n3000* 0 0\n", kChooser, {}, true};
    case OPEN::FreeStageChooser:
      return {"the free stage's file chooser", RouteTitleItem(3) + "3000* 0 0\n", kChooser, {}, true};
    case OPEN::ReplayChooser:
      return {"the replay's file chooser", RouteTitleItem(4) + "3000* 0 0\n", kChooser, {}, true};
    case OPEN::OptionsNameEntry:
      // The options' sixth row.
      return {"the options' name entry",
              RouteTitleItem(5) + "@ 7 1\n" + RouteDown(5, 2) + "0 1\n3000* 0 0\n",
              "dialog\n",
              {},
              false};
  }
  return {};
}

// The game in the folder asks for files with the file chooser.
inline void UseTheFileChooser(const GameFolder& g) {
  cTestWorld world;
  cSystemData system;
  ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
  system.m_bReplaySaveDialog = 1;
  ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
}

// The demo game in the folder, with the file chooser where asked.
inline void MakeOpeningGame(const GameFolder& g, bool chooser) {
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  if (chooser) UseTheFileChooser(g);
}

// The probe's start for a run of the opening: its route (OPEN replaced by step), the program's own
// dialogs, each listed in marks.txt as it opens, and the opening's own switches.
inline std::vector<std::string> OpeningProbe(const GameFolder& g, const OPENING& o, const std::string& step) {
  const std::filesystem::path route = g.root / "route.txt";
  std::string text = o.route;
  if (const std::size_t at = text.find("OPEN\n"); at != std::string::npos) text.replace(at, 5, step);
  std::ofstream(route) << text;
  std::vector<std::string> argv = {KX_SHELL_PROBE, "--route", route.string(), "--window-dialogs",
                                   (g.root / "marks.txt").string()};
  argv.insert(argv.end(), o.probe.begin(), o.probe.end());
  return argv;
}

// The step that marks a loop as open, then holds still.
inline std::string OpenLoopStep(const GameFolder& g) {
  return "shot " + (g.root / "open.png").string() + "\n3000* 0 0\n";
}

// Whether the opening is open: its dialog listed, or its loop's step reached.
inline bool OpeningIsOpen(const GameFolder& g, const OPENING& o) {
  return o.dialog ? ReadFile(g.root / "marks.txt") == o.dialog : std::filesystem::exists(g.root / "open.png");
}

}  // namespace kxtest
