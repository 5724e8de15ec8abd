// The demo game played as a user plays it, through the real program from a commented input script:
// boot, the options (replays saved always), a new story game, the first stage with its question, a death and a retry
// (which keeps the answer), another death and the way back to the map, the world-map menu's save, back to the title
// and quit.
// A second route, played by the test probe on its manual clock, clears the first stage (results, a
// ranking registered under a typed name, the map's auto-save, the menu's save to slot 2) and writes
// the screens on the way for their goldens; a second process continues slot 2 on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo_game.h"
#include "demo_routes.h"
#include "game_builder.h"
#include "gamedata/ranking_data.h"
#include "platform/png_io.h"
#include "process_util.h"
#include "records/records_state.h"
#include "screen_golden.h"
#include "screen_match.h"
#include "shell/input_script.h"

namespace {
namespace demo_route_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// Frames are counted from 1; decide is button 1 (word 1), cancel button 2 (word 2); directions
// 1 left, 2 right, 4 up, 8 down. A message ignores decide for 20 frames after it opens.

// Frames an input script leaves after QUIT for the program to end in (it ends on QUIT's own frame).
constexpr int kFramesAfterQuit = 60;

// Both routes end on the world map: its menu saves to slot 2, goes back to the title, and QUIT ends
// the program. The piece is a probe route: its steps wait for the scenes they need ("@ SCENE STATE"),
// and the save's confirmation is written to a file ("shot CONFIRM"). With confirm, the probe route
// writing the confirmation there; without, an input script (no waits, no shot) with frames for QUIT
// to end the program in.
std::string MapMenuSaveThenQuit(const fs::path& confirm = {}) {
  std::string route = kxtest::RoutePiece("map_menu_save_quit");
  if (confirm.empty()) return kxtest::WithoutProbeSteps(route) + std::to_string(kFramesAfterQuit) + "* 0 0\n";
  return route.replace(route.find("shot CONFIRM"), std::string("shot CONFIRM").size(), "shot " + confirm.string());
}

// The title, the options (replays saved always), a new game, the first stage with its question, a
// death and a retry, another death and the way back to the map, and the map menu's save and QUIT.
std::string StoryRoute() {
  return kxtest::RoutePiece("options_replays_always") + R"(# back up to START
4 0
0 0
4 0
0 0
4 0
0 0
4 0
0 0
4 0
0 0
)" + kxtest::RoutePiece("new_game_first_stage") +
         R"(# the guide's question: the first answer (through the grotto) sets the common variable
0 1
30* 0 0
# walk right into the gap: the first death, and the retry prompt
150* 2 0
130* 0 0
# retry: the stage starts again; the guide does not ask again (a death keeps his answer)
0 1
191* 0 0
# into the gap once more; this time the prompt's second row leads back to the map
150* 2 0
100* 0 0
8 0
5* 0 0
0 1
60* 0 0
)" + MapMenuSaveThenQuit();
}

// Past the script's end (QUIT is chosen on frame 1410).
constexpr int kFrameLimit = 1600;

// The frames of an input script, as the program counts them.
long ScriptFrames(const std::string& script) {
  std::vector<SCRIPTFRAME> runs;
  std::string error;
  EXPECT_TRUE(ParseInputScript(script, runs, error)) << error;
  long frames = 0;
  for (const SCRIPTFRAME& run : runs) frames += run.nFrames;
  return frames;
}

struct STEP {
  int frame, scene, state;
  std::string sounds;
};

struct RUN {
  int nCode = -1;
  int nLastFrame = 0;
  std::vector<STEP> vSteps;  // one per change of (scene, state), and every frame with sounds
};

// The steps of the trace that a run ending with code wrote.
RUN Traced(int code, const fs::path& trace) {
  RUN r;
  r.nCode = code;
  const std::regex head(R"(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+))");
  const std::regex sounds(R"("sounds":\[([^\]]*)\])");
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    std::smatch m, s;
    if (!std::regex_search(l, m, head)) continue;
    const STEP step{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                    std::regex_search(l, s, sounds) ? s[1].str() : std::string()};
    r.nLastFrame = step.frame;
    if (r.vSteps.empty() || r.vSteps.back().scene != step.scene || r.vSteps.back().state != step.state ||
        !step.sounds.empty())
      r.vSteps.push_back(step);
  }
  return r;
}

// The program on an input script counted in frames.
RUN Play(const GameFolder& g, const std::string& script, int frames, const fs::path& screenshot = {}) {
  const auto input = g.root / "route.txt";
  std::ofstream(input) << script;
  const auto trace = g.root / "route.jsonl";
  std::vector<std::string> argv = {KX_KESTRIX,     "--headless",    "--unpaced",
                                   "--game",       g.game.string(), "--input",
                                   input.string(), "--frames",      std::to_string(frames),
                                   "--trace",      trace.string()};
  if (!screenshot.empty()) argv.insert(argv.end(), {"--screenshot", screenshot.string()});
  fs::remove(trace);
  return Traced(kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root), std::chrono::seconds(240)), trace);
}

// The program under the probe on its manual clock, driven by a route (waits, input, shots); probe
// holds the probe's other switches.
RUN Probe(const GameFolder& g, const std::string& route, std::vector<std::string> probe, int frames) {
  const auto file = g.root / "probe_route.txt";
  std::ofstream(file) << route;
  const auto trace = g.root / "probe_route.jsonl";
  fs::remove(trace);
  return Traced(kxtest::RunProbeRoute(g, file, frames, trace, probe), trace);
}

// The checkpoints the route must pass in this order: (scene, state) entered, or a sound heard.
struct CHECKPOINT {
  int scene, state;
  const char* sound;  // null: the (scene, state) is entered
  const char* what;
};

// Whether the run passes the checkpoints in their order; missed names the first it never reached.
bool Passes(const RUN& r, const std::vector<CHECKPOINT>& checkpoints, std::string& missed) {
  std::size_t at = 0;
  for (const CHECKPOINT& c : checkpoints) {
    bool found = false;
    while (!found && at < r.vSteps.size()) {
      const STEP& s = r.vSteps[at++];
      found = s.scene == c.scene && s.state == c.state && (!c.sound || s.sounds.find(c.sound) != std::string::npos);
    }
    if (!found) {
      missed = c.what;
      return false;
    }
  }
  return true;
}
constexpr CHECKPOINT kCheckpoints[] = {
    {0, 1, nullptr, "title menu"},     {7, 1, nullptr, "options"},
    {0, 1, nullptr, "title again"},    {0, 2, nullptr, "new-game slot list"},
    {1, 1, nullptr, "map walk"},       {1, 2, nullptr, "node prompt"},
    {6, 1, nullptr, "stage caption"},  {6, 2, "\"s12\"", "the question opens"},
    {6, 2, "\"s1\"", "answered"},      {6, 2, "\"s9\"", "first death"},
    {6, 5, nullptr, "retry prompt"},   {6, 1, nullptr, "caption of the retry"},
    {6, 2, "\"s9\"", "second death"},  {6, 5, nullptr, "retry prompt again"},
    {6, 7, nullptr, "stage fade-out"}, {1, 1, nullptr, "back on the map"},
    {2, 1, nullptr, "world-map menu"}, {2, 2, nullptr, "slot list"},
    {2, 6, nullptr, "to the title"},   {0, 1, nullptr, "title at the end"},
};

TEST(DemoRouteTest, AStoryGameFromBootToQuit) {
  GameFolder g("demo_route", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const RUN r = Play(g, StoryRoute(), kFrameLimit);
  ASSERT_EQ(r.nCode, 0);
  // QUIT ended the program on the frame it was chosen, however long the close then took. The script
  // counts a frame more by then: the turn on which a question is answered reads the script's input
  // but ends no frame of the game, and the route answers one.
  EXPECT_EQ(r.nLastFrame, ScriptFrames(StoryRoute()) - kFramesAfterQuit - 1);
  EXPECT_LT(r.nLastFrame, kFrameLimit);

  std::string missed;
  ASSERT_TRUE(Passes(r, std::vector<CHECKPOINT>(std::begin(kCheckpoints), std::end(kCheckpoints)), missed))
      << "never reached: " << missed;
  // The guide asked once: the retry kept his answer.
  EXPECT_EQ(std::count_if(r.vSteps.begin(), r.vSteps.end(),
                          [](const STEP& s) { return s.sounds.find("\"s12\"") != std::string::npos; }),
            1);

  // Files written on the way: the options, the auto-save on return from play (slot 1), the menu's
  // save (slot 2), the replays; the lists at exit; no temporary file left.
  for (const char* rel : {"user_data/Option.dat", "user_data/story/Story01.dat", "user_data/story/Story02.dat",
                          "user_data/Free.dat", "user_data/Replay.dat"})
    EXPECT_FALSE(g.Read(rel).empty()) << rel;
  int replays = 0;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data")) {
    EXPECT_EQ(e.path().filename().string().find(".kxtmp"), std::string::npos) << e.path();
    // Two saves in the same second: the second name gains " (2)" before the extension.
    const std::string name = e.path().filename().string();
    if (e.path().parent_path().filename() == "rpl4" && name.find("_Stage1") != std::string::npos &&
        name.find(".rpl4_") != std::string::npos)
      ++replays;
  }
  // With auto-save "always", each play of the first stage left a replay: the one that ended in the
  // retry and the one that went back to the map.
  EXPECT_EQ(replays, 2);
  EXPECT_EQ(g.Read("Report_Game.txt").find("repaired"), std::string::npos);
}

// The title frame shows the game's name in the box the builder drew: its yellow frame line, and the
// same frame line in the picture the builder made.
TEST(DemoRouteTest, TheTitleShowsTheGamesName) {
  GameFolder g("demo_title", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const fs::path shot = g.root / "title.png";
  ASSERT_EQ(Play(g, "", 30, shot).nCode, 0);
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), pixels, w, h));
  ASSERT_EQ(w, 640);
  const kxbuild::PICTURE title = kxbuild::MakeTitlePicture(kxbuild::kDemoTitle);
  const std::uint32_t* palette = kxbuild::DemoColors();
  for (const auto& [x, y] : {std::pair{300, 56}, std::pair{60, 100}, std::pair{320, 20}})
    EXPECT_EQ(pixels[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF,
              palette[title.ix[static_cast<std::size_t>(y * title.w + x)]] & 0xFFFFFF)
        << x << "," << y;
  EXPECT_EQ(pixels[static_cast<std::size_t>(56 * w + 300)] & 0xFFFFFF, 0xFFD030u);
}

// A new game whose first stage is cleared, driven by what the program shows on the probe's manual
// clock: the question answered, the gap and the pit jumped, the goal taken; the clear's results, a
// ranking registered with F3 under the name typed into the entry, the ranking view and the end wait
// each left with decide; the map (auto-save), its menu's save to slot 2, the title and QUIT. The
// frames written on the way are compared with goldens.
struct SHOTS {
  fs::path title, slots, approach, prompt, results, ranking, confirm;
};

std::string ClearRoute(const SHOTS& shot) {
  return R"(@ 0 1
2* 0 0
shot )" + shot.title.string() +
         R"(
0 1        # START: the slot list
@ 0 2
5* 0 0
shot )" + shot.slots.string() +
         R"(
0 1        # slot 1: the map
@ 1 1
2 0        # one step right: the first node (not cleared) right of the marker
10* 0 0
shot )" + shot.approach.string() +
         R"(
2 0        # onto the node: its prompt
@ 1 2
5* 0 0
shot )" + shot.prompt.string() +
         R"(
4 0        # up to "yes"
5* 0 0
0 1
@ 6 2
# the guide's question opens 31 frames into play
59* 0 0
)" + kxtest::RoutePiece("meadow_answer_to_results") +
         "shot " + shot.results.string() +
         R"(
0 0 F3     # register: the name entry, then the ranking view
30* 0 0
shot )" + shot.ranking.string() +
         R"(
0 1        # out of the ranking view, then out of the end wait
60* 0 0
0 1
@ 1 1
10* 0 0
)" + MapMenuSaveThenQuit(shot.confirm);
}

// The title's second item (continue), the second slot: its game goes on on the map, written to map;
// one step left, written to left.
std::string ContinueSlot2(const fs::path& map, const fs::path& left) {
  return "@ 0 1\n8 0\n3* 0 0\n0 1\n@ 0 3\n8 0\n5* 0 0\n0 1\n@ 1 1\n10* 0 0\nshot " + map.string() +
         "\n1 0\n10* 0 0\nshot " + left.string() + "\nclose\n";
}

// Whether two frames show the same 32 × 32 cell at (x, y).
bool SameCell(const fs::path& a, const fs::path& b, int x, int y) {
  std::vector<std::uint32_t> pa, pb;
  int w = 0, h = 0;
  if (!plat::ReadPng(a.string(), pa, w, h) || !plat::ReadPng(b.string(), pb, w, h)) return false;
  for (int row = y; row < y + 32; ++row)
    for (int col = x; col < x + 32; ++col) {
      const auto i = static_cast<std::size_t>(row * w + col);
      if ((pa[i] ^ pb[i]) & 0xFFFFFF) return false;
    }
  return true;
}

// The golden data/NAME.png of the frame at png, "" when equal.
std::string Golden(const char* name, const fs::path& png) {
  return CheckScreenGolden(std::string(KX_TEST_DATA_DIR) + "/" + name + ".png", png);
}

// Where the map draws its marker: the view keeps it there.
constexpr int kMarkerX = 288, kMarkerY = 224;

// The ranking name typed into the entry: three double-byte characters in code page 932.
constexpr const char* kTypedName = "\x83\x65\x83\x58\x83\x67";

TEST(DemoRouteTest, AClearedStageRegistersItsRankingAndASecondProcessContinuesTheSavedSlot) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("demo_clear", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const fs::path d = g.root;
  const SHOTS shot{d / "title.png",   d / "slots.png",   d / "approach.png", d / "prompt.png",
                   d / "results.png", d / "ranking.png", d / "confirm.png"};
  const RUN r = Probe(g, ClearRoute(shot), {"--name", kTypedName}, 3000);
  ASSERT_EQ(r.nCode, 0) << "the probe's route did not reach its end";
  EXPECT_LT(r.nLastFrame, 3000) << "QUIT did not end the program";
  std::string missed;
  EXPECT_TRUE(Passes(r,
                     {{0, 1, nullptr, "title menu"},
                      {0, 2, nullptr, "new-game slot list"},
                      {1, 1, nullptr, "map walk"},
                      {1, 2, nullptr, "node prompt"},
                      {6, 2, "\"s12\"", "the question"},
                      {6, 4, "\"s15\"", "the clear"},
                      {6, 4, "\"s17\"", "the ranking registered"},
                      {6, 4, "\"s1\"", "the ranking view left"},
                      {6, 7, "\"s1\"", "the end wait left"},
                      {1, 1, nullptr, "back on the map"},
                      {2, 1, nullptr, "world-map menu"},
                      {2, 2, "\"s5\"", "saved to slot 2"},
                      {2, 6, nullptr, "to the title"},
                      {0, 1, nullptr, "title at the end"}},
                     missed))
      << "never reached: " << missed;
  EXPECT_FALSE(g.Read("user_data/story/Story01.dat").empty()) << "auto-save on return from the clear";
  EXPECT_FALSE(g.Read("user_data/story/Story02.dat").empty()) << "the menu's save";

  // The ranking file: the score ranking, the one kind the story keeps, holds the typed name byte for
  // byte with the run's score (the nine coins on the way, as the result panel shows), among the ten
  // results the table started with: a better one and the one it ties above it, the rest below.
  cRankingData ranking;
  const std::string file = g.Read("user_data/story/Stage1.rkg");
  RecordStatus status = RecordStatus::Ok;
  // Read as the program reads it, at the version it writes.
  const std::int32_t version = nDataVersion.exchange(kCurrentDataVersion);
  const int loaded = ranking.LoadFromBytes(std::vector<std::uint8_t>(file.begin(), file.end()), &status);
  nDataVersion = version;
  ASSERT_EQ(loaded, 1) << RecordStatusText(status) << ", " << file.size() << " bytes";
  for (std::size_t k = 1; k < ranking.m_vRanking.size(); ++k)
    EXPECT_EQ(ranking.m_vRanking[k].m_vEntry.At(0).m_bUsed, 0) << "kind " << k;
  const CheckedVector<cRankEntry>& rows = ranking.m_vRanking.At(0).m_vEntry;
  EXPECT_EQ(rows.At(2).m_strEntryName, kTypedName);
  EXPECT_EQ(rows.At(2).m_nRankValue, 9 * kxbuild::kDemoCoinScore);
  EXPECT_GT(rows.At(0).m_nRankValue, rows.At(2).m_nRankValue);
  EXPECT_EQ(rows.At(1).m_nRankValue, rows.At(2).m_nRankValue);
  EXPECT_LT(rows.At(3).m_nRankValue, rows.At(2).m_nRankValue);
  EXPECT_EQ(rows.At(10).m_bUsed, 1);
  EXPECT_EQ(rows.At(11).m_bUsed, 0);

  for (const auto& [name, png] :
       {std::pair{"demo_title_menu", shot.title}, std::pair{"demo_slot_list", shot.slots},
        std::pair{"demo_map_prompt", shot.prompt}, std::pair{"demo_result_panel", shot.results},
        std::pair{"demo_ranking_panel", shot.ranking}, std::pair{"demo_menu_confirm", shot.confirm}}) {
    const std::string why = Golden(name, png);
    EXPECT_TRUE(why.empty()) << why;
  }

  // The ranking view and the result panel mark the new result: the accessory sheet's mark left of
  // the view's third row (the typed name's, the view's table at (184, 64)) and of the panel's score
  // line (the panel at (336, 224)), and nowhere on the view's first row.
  const kxbuild::PICTURE accessory = kxbuild::MakeAccessorySheet();
  int markPixels = 0;
  for (int y = 48; y < 64; ++y)
    for (int x = 16; x < 32; ++x) markPixels += accessory.ix[static_cast<std::size_t>(y * accessory.w + x)] != 0;
  EXPECT_GT(markPixels, 0) << "the accessory sheet has no mark";
  const auto marked = [&accessory](const fs::path& png, int x, int y) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    return plat::ReadPng(png.string(), px, w, h) && kxtest::ShowsSheetCell(px, w, accessory, 16, 48, 16, x, y);
  };
  EXPECT_TRUE(marked(shot.ranking, 184, 64 + 16 * 3)) << "the ranking view's new row";
  EXPECT_FALSE(marked(shot.ranking, 184, 64 + 16)) << "the ranking view's first row";
  EXPECT_TRUE(marked(shot.results, 336, 224)) << "the result panel's score";

  // A second process continues slot 2: the map at the saved cell (its node's title). One step left,
  // the node right of the marker is drawn cleared where the first process drew it not cleared; the
  // cell left of the marker is the same in both.
  const fs::path continued = d / "continued.png", left = d / "left.png";
  const RUN next = Probe(g, ContinueSlot2(continued, left), {}, 400);
  ASSERT_EQ(next.nCode, 0);
  EXPECT_TRUE(Passes(next, {{0, 3, nullptr, "the continue slot list"}, {1, 1, nullptr, "the map of slot 2"}}, missed))
      << "never reached: " << missed;
  const std::string why = Golden("demo_map_continued", continued);
  EXPECT_TRUE(why.empty()) << why;
  EXPECT_FALSE(SameCell(shot.approach, left, kMarkerX + 32, kMarkerY)) << "the node is drawn as before its clear";
  EXPECT_TRUE(SameCell(shot.approach, left, kMarkerX - 32, kMarkerY)) << "the map is not at the same place";
}

}  // namespace demo_route_test
}  // namespace
