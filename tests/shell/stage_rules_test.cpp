// Rules of stage play seen through the real program on a probe stage of its own: flows that exist
// only in test play, a picture the picture command puts on the player, a shot picture beyond the
// editor's cells set by a variable-linked parameter, carried into the story slot and continued, and
// the player's statuses set by a status switch, carried the same way or refused beyond their ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>

#include "authoring.h"
#include "folder_writer.h"
#include "gamedata/data_refs.h"
#include "gamedata/database.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "platform/png_io.h"
#include "process_util.h"
#include "records/records_state.h"

namespace {
namespace stage_rules_test {

using kxtest::GameFolder;

constexpr const char* kProbeHost = "data/stg4/Probe.stg4_001";
constexpr const char* kProbeStage = "data\\stg4\\Probe.stg4";
// The stage of the game folder's first map node.
constexpr const char* kFirstNodeHost = "data/stg4/Stage1.stg4_001";
// The carry-over item of the player's flows.
constexpr int kCarryFlows = 21;
// The player's cell: the floor is row 12, and the view stays at the stage's top-left while the
// player is this far left.
constexpr int kPlayerColumn = 2, kPlayerRow = 11;

// Stored references stay as written: the test names the lists the game folder holds.
class cWrittenAsGiven final : public cDataRefs {
 public:
  cWrittenAsGiven() { SetDataRefs(this); }
  ~cWrittenAsGiven() override { SetDataRefs(nullptr); }
  std::int32_t ListSize(DbList) const override { return kListUnknown; }
  std::int32_t PaletteSize(int, PaletteList) const override { return kListUnknown; }
  bool KeepTestPlayFlows() const override { return true; }
};

// The probe stage: one floor, the player walking right while the right key is held, and the
// player's flows given; written as the file `host`, with the statuses carried out of it or not.
void WriteProbeStage(const GameFolder& g, std::vector<cFlow> flows, const char* host = kProbeHost,
                     bool carryOut = false) {
  const std::int32_t version = nDataVersion;
  nDataVersion = 996;
  cStageData s;
  s.Init();
  s.m_strName = "Probe";
  s.m_nWidth = kxbuild::kStageWidth;
  s.m_nHeight = kxbuild::kStageHeight;
  s.m_nViewExtraX = s.m_nWidth * 32;
  s.m_nViewExtraY = s.m_nHeight * 32;
  kxbuild::PlaceBlockRows(s, {std::string(static_cast<std::size_t>(s.m_nWidth), '#')}, kPlayerRow + 1);
  cCharaDef player = kxbuild::Player(kPlayerColumn, kPlayerRow, 1);
  player.m_vFlow = std::move(flows);
  player.m_vFlow.push_back(kxbuild::WhileHeld(kxbuild::KEY_RIGHT, {kxbuild::Walk(kxbuild::DIR_RIGHT, 1, 30)}));
  s.m_vPlacedChara.push_back(player);
  s.m_bCarryOut = carryOut ? 1 : 0;
  kxbuild::cBuilder b(g.game);
  const cWrittenAsGiven refs;
  const bool ok = b.Record(host, s);
  nDataVersion = version;
  ASSERT_TRUE(ok) << b.m_strError;
}

// While one lives, the records read and written are of the program's data version (a test run on
// its own starts with none, and a System record of that version is too new for it).
struct CURRENTVERSION {
  std::int32_t nSaved = nDataVersion.exchange(kCurrentDataVersion);
  CURRENTVERSION() = default;
  CURRENTVERSION(const CURRENTVERSION&) = delete;
  CURRENTVERSION& operator=(const CURRENTVERSION&) = delete;
  ~CURRENTVERSION() { nDataVersion = nSaved; }
};

// The player's X in each traced frame.
std::vector<double> PlayerX(const std::filesystem::path& trace) {
  const std::regex player(R"re("kind":"player","m_nKey":\d+,"m_dX":([-0-9.e]+))re");
  std::vector<double> xs;
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, player)) xs.push_back(std::stod(m[1]));
  }
  return xs;
}

// Runs the program in the game folder (so that a stage path means the same from there and from the
// game folder) for the frames, with the extra arguments; its exit code.
int RunProgram(const GameFolder& g, std::vector<std::string> extra, int frames, const std::filesystem::path& trace) {
  std::vector<std::string> argv = {KX_KESTRIX, "--headless",           "--unpaced", "--game",      g.game.string(),
                                   "--frames", std::to_string(frames), "--trace",   trace.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.game));
}

// A player flow marked for test play: it walks the player right by itself. It acts in test play; a
// direct start of the same stage drops it, unless the game's System switch keeps such flows.
struct TestPlayCase {
  const char* name;
  bool testPlay;
  int keepRule;
  bool walks;
};

class TestPlayFlowTest : public ::testing::TestWithParam<TestPlayCase> {};

TEST_P(TestPlayFlowTest, AFlowForTestPlayActsOnlyWhereItIsKept) {
  const TestPlayCase& c = GetParam();
  GameFolder g(std::string("test_play_flow_") + c.name);
  cFlow onlyInTestPlay = kxbuild::Always({kxbuild::Walk(kxbuild::DIR_RIGHT, 1, 30)});
  onlyInTestPlay.m_bTestPlayOnly = 1;
  WriteProbeStage(g, {onlyInTestPlay});
  if (c.keepRule) {
    const CURRENTVERSION current;
    cSystemData system;
    ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
    system.m_bCmdLoadRule = 1;
    ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
  }
  std::vector<std::string> extra;
  if (c.testPlay) extra = {"--test-play", kProbeStage};
  else
    g.Write("System.ini",
            std::string("Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nFreeStage=") + kProbeStage + "\r\nExit\r\n");
  const auto trace = g.root / "trace.jsonl";
  ASSERT_EQ(RunProgram(g, extra, 200, trace), 0) << g.Read("Report_Game.txt");
  const std::vector<double> xs = PlayerX(trace);
  ASSERT_GE(xs.size(), 100u) << "the stage is played";
  const double moved = xs.back() - xs.front();
  if (c.walks) EXPECT_GT(moved, 100.0);
  else EXPECT_EQ(moved, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Starts, TestPlayFlowTest,
                         ::testing::Values(TestPlayCase{"test_play", true, 0, true},
                                           TestPlayCase{"free_stage", false, 0, false},
                                           TestPlayCase{"free_stage_kept", false, 1, true}),
                         [](const ::testing::TestParamInfo<TestPlayCase>& info) {
                           return std::string(info.param.name);
                         });

// Before the stage starts, the player's flow shows a 16 x 16 picture on the player. With the
// current data's rule it is placed on the player once, when it is made: it stays there while the
// player walks away.
TEST(PictureOnPlayerTest, APictureOnThePlayerStaysWhereThePlayerWas) {
  GameFolder g("picture_on_player");
  constexpr std::uint32_t kPictureColour = 0x12FE34;
  std::uint32_t colours[256] = {0xFF00FF, kPictureColour};
  g.Write("bmp/Probe.bmp", [&] {
    const auto bytes = kxbuild::MakeBmp8(16, 16, colours, std::vector<std::uint8_t>(256, 1));
    return std::string(bytes.begin(), bytes.end());
  }());
  {
    const std::int32_t version = nDataVersion;
    nDataVersion = 996;
    CheckedVector<cPicture> pictures(2);
    pictures[1].m_strName = "Probe";
    pictures[1].m_strFile = "bmp\\Probe.bmp";
    kxbuild::cBuilder b(g.game);
    const bool ok = b.List("data/database/Picture.dat", pictures);
    nDataVersion = version;
    ASSERT_TRUE(ok) << b.m_strError;
  }
  std::vector<std::int32_t> p(16, 0);
  p[0] = 1;    // the picture
  p[1] = 2;    // centred on the player
  p[7] = 100;  // its own size
  p[8] = 1;    // until the stage ends
  cFlowCmd picture = kxbuild::Code("");
  picture.m_cKind = 32;
  picture.m_vParam = p;
  picture.m_strCode.clear();
  picture.m_bNoHold = 1;
  cFlow beforeStart;
  beforeStart.m_cTrigger = 25;
  beforeStart.m_vCmd = {picture};
  WriteProbeStage(g, {beforeStart});

  const auto script = g.root / "input.txt";
  std::ofstream(script) << "20* 0 0\n60* 2 0\n20* 0 0\n";
  const auto shot = g.root / "shot.png";
  const auto trace = g.root / "trace.jsonl";
  ASSERT_EQ(RunProgram(g, {"--test-play", kProbeStage, "--input", script.string(), "--screenshot", shot.string()}, 100,
                       trace),
            0)
      << g.Read("Report_Game.txt");
  const std::vector<double> xs = PlayerX(trace);
  ASSERT_FALSE(xs.empty());
  EXPECT_GT(xs.back() - xs.front(), 64.0) << "the player walked away";

  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), pixels, w, h));
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF) == kPictureColour) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "the picture is on the screen";
  // Centred on the player's first cell: its centre (kPlayerColumn * 32 + 16, kPlayerRow * 32 + 16)
  // on a screen whose view is the stage's top-left corner.
  EXPECT_EQ(left, kPlayerColumn * 32 + 16 - 8);
  EXPECT_EQ(top, kPlayerRow * 32 + 16 - 8);
  EXPECT_EQ(right - left, 15);
  EXPECT_EQ(bottom - top, 15);
}

// The shot picture the variable-linked parameter sets at most, one past the editor's cells 0 to 119.
constexpr int kArrangedPicture = 120;
// The shot command's kind and its picture's place among the kind's variable-linked parameters.
constexpr int kShotKind = 11, kShotPictureSetting = 0;

// A stage file whose player fires shots of that picture loads and plays in test play.
TEST(ShotPictureTest, AStageWithTheArrangedShotPictureIsTestPlayed) {
  GameFolder g("shot_picture_test_play");
  WriteProbeStage(g, {kxbuild::Always({kxbuild::Fire(1, 0, 30, 1, kArrangedPicture), kxbuild::Wait(2)})});
  const auto trace = g.root / "trace.jsonl";
  ASSERT_EQ(RunProgram(g, {"--test-play", kProbeStage}, 60, trace), 0) << g.Read("Report_Game.txt");
  EXPECT_EQ(g.Read("Report_Game.txt").find("damaged"), std::string::npos) << g.Read("Report_Game.txt");
  EXPECT_GE(PlayerX(trace).size(), 40u) << "the stage is played";
  EXPECT_NE(kxtest::ReadFile(trace).find(R"("kind":"shot")"), std::string::npos) << "the player fires";
}

// The game folder's System record carries out of a stage only the items given.
void CarryOut(const GameFolder& g, std::initializer_list<int> items) {
  cSystemData system;
  ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
  system.m_vCarryOver.assign(kCarryOverItems, 0);
  for (int item : items) system.m_vCarryOver[static_cast<std::size_t>(item)] = 1;
  ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
}

// A new game on slot 1, two cells right onto the first node, "yes"; the results left with decide.
// The map saves the slot on the way back. The exit code.
int PlayFirstNode(const GameFolder& g, const std::filesystem::path& trace) {
  const auto play = g.root / "play.txt";
  std::ofstream(play) << "@ 0 1\n0 1\n@ 0 2\n0 1\n@ 1 1\n2 0\n5* 0 0\n2 0\n@ 1 2\n4 0\n5* 0 0\n0 1\n"
                         "@ 6 4\n60* 0 0\n0 1\n@ 1 1\n30* 0 0\nclose\n";
  return kxtest::RunProbeRoute(g, play, 3000, trace);
}

// The title's second item, continue; slot 1. The exit code.
int ContinueSlotOne(const GameFolder& g, const std::filesystem::path& trace) {
  const auto resume = g.root / "continue.txt";
  std::ofstream(resume) << "@ 0 1\n8 0\n3* 0 0\n0 1\n@ 0 3\n0 1\n@ 1 1\n30* 0 0\nclose\n";
  std::filesystem::remove(trace);
  return kxtest::RunProbeRoute(g, resume, 600, trace);
}

// The story's first stage: the player's flow sets its shot's picture from common variable 1 (120),
// fires, and clears the stage, which carries the player's flows out. The slot holds the flow as play
// left it, and Continue on it reaches the map again.
TEST(ShotPictureTest, ASlotWhoseCarriedShotHasTheArrangedPictureContinues) {
  GameFolder g("shot_picture_slot");
  const CURRENTVERSION current;
  CarryOut(g, {kCarryFlows});
  WriteProbeStage(g,
                  {kxbuild::Always({kxbuild::Code("C1 = " + std::to_string(kArrangedPicture)),
                                    kxbuild::Arrange(kShotKind, kShotPictureSetting, 1), kxbuild::Fire(1, 0, 30, 1),
                                    kxbuild::Wait(5), kxbuild::StageClear(3)})},
                  kFirstNodeHost, true);
  const auto trace = g.root / "trace.jsonl";
  ASSERT_EQ(PlayFirstNode(g, trace), 0) << g.Read("Report_Game.txt");
  {
    cSaveData slot;
    ASSERT_EQ(slot.LoadFromHostFile((g.game / "user_data/story/Story01.dat").string()), 1);
    ASSERT_EQ(slot.m_vCarryOver.size(), 1u);
    const std::vector<cFlow>& flows = slot.m_vCarryOver[0].m_CharaDef.m_vFlow;
    ASSERT_FALSE(flows.empty());
    ASSERT_GE(flows[0].m_vCmd.size(), 3u);
    ASSERT_TRUE(flows[0].m_vCmd[2].m_spShot.has_value());
    EXPECT_EQ(flows[0].m_vCmd[2].m_spShot->m_nGraphic, kArrangedPicture);
  }
  ASSERT_EQ(ContinueSlotOne(g, trace), 0) << g.Read("Report_Game.txt");
  EXPECT_EQ(g.Read("Report_Game.txt").find("damaged"), std::string::npos) << g.Read("Report_Game.txt");
}

// The status switches of invincibility and size, and the carry-over items that take them out of a
// stage.
constexpr int kInvincibleSwitch = 4, kSizeSwitch = 5;
constexpr int kCarryInvincible = 7, kCarrySize = 8;

// A stage whose player's flow switches its size to 50 (the definition's sizes end at 10, the
// editor's largest) is damaged: test play refuses it with the command's report line and the file's,
// and plays nothing.
TEST(StatusSwitchTest, AStageSettingASizeBeyondTheSizesIsRefusedInTestPlay) {
  GameFolder g("size_switch_test_play");
  WriteProbeStage(g, {kxbuild::Always({kxbuild::StatusSwitch(kSizeSwitch, 50), kxbuild::Wait(2)})});
  const auto trace = g.root / "trace.jsonl";
  RunProgram(g, {"--test-play", kProbeStage}, 60, trace);
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_NE(report.find("sets m_cGiant to 50, outside -128 to 10: the file is damaged"), std::string::npos) << report;
  EXPECT_NE(report.find("data\\stg4\\Probe.stg4_001: damaged"), std::string::npos) << report;
  EXPECT_TRUE(PlayerX(trace).empty()) << "nothing is played";
}

// The story's first stage switches one of the player's statuses and is cleared, that status carried
// out. A value the editor offers is saved in the slot, which Continue reaches the map on. A value
// past the member's range (invincibility 3; the switch writes it as it stands) makes the stage
// damaged, refused when the node starts it, so the player never writes a slot it would refuse:
// before, it wrote one and Continue found it damaged.
TEST(StatusSwitchTest, ASwitchedStatusIsCarriedIntoTheSlotOrItsStageRefused) {
  const struct {
    const char* name;
    int which, value, item;
    std::int8_t cCharaDef::*member;
    const char* refusal;  // the command's report line, when the stage is refused
  } cases[] = {
      {"size_10", kSizeSwitch, 10, kCarrySize, &cCharaDef::m_cGiant, nullptr},
      {"invincible_2", kInvincibleSwitch, 2, kCarryInvincible, &cCharaDef::m_cInvincible, nullptr},
      {"invincible_3", kInvincibleSwitch, 3, kCarryInvincible, &cCharaDef::m_cInvincible,
       "sets m_cInvincible to 3, outside 0 to 2: the file is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder g(std::string("status_switch_slot_") + c.name);
    const CURRENTVERSION current;
    CarryOut(g, {c.item});
    WriteProbeStage(
        g, {kxbuild::Always({kxbuild::StatusSwitch(c.which, c.value), kxbuild::Wait(5), kxbuild::StageClear(3)})},
        kFirstNodeHost, true);
    const auto trace = g.root / "trace.jsonl";
    // The route reaches the results only when the stage is played.
    const int code = PlayFirstNode(g, trace);
    const std::string played = g.Read("Report_Game.txt");
    const auto slotFile = g.game / "user_data/story/Story01.dat";
    if (c.refusal) {
      EXPECT_NE(played.find(c.refusal), std::string::npos) << played;
      EXPECT_NE(played.find("data\\stg4\\Stage1.stg4_001: damaged"), std::string::npos) << played;
    } else {
      ASSERT_EQ(code, 0) << played;
      EXPECT_EQ(played.find("damaged"), std::string::npos) << played;
      cSaveData slot;
      ASSERT_EQ(slot.LoadFromHostFile(slotFile.string()), 1);
      ASSERT_EQ(slot.m_vCarryOver.size(), 1u);
      EXPECT_EQ(slot.m_vCarryOver[0].m_CharaDef.*c.member, c.value);
    }
    if (!std::filesystem::exists(slotFile)) continue;
    ASSERT_EQ(ContinueSlotOne(g, trace), 0) << g.Read("Report_Game.txt");
    EXPECT_EQ(g.Read("Report_Game.txt").find("damaged"), std::string::npos) << g.Read("Report_Game.txt");
  }
}

}  // namespace stage_rules_test
}  // namespace
