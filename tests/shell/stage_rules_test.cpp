// Rules of stage play seen through the real program on a probe stage of its own: flows that exist
// only in test play, and a picture the picture command puts on the player.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "authoring.h"
#include "folder_writer.h"
#include "gamedata/data_refs.h"
#include "gamedata/database.h"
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
// player's flows given.
void WriteProbeStage(const GameFolder& g, std::vector<cFlow> flows) {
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
  kxbuild::cBuilder b(g.game);
  const cWrittenAsGiven refs;
  const bool ok = b.Record(kProbeHost, s);
  nDataVersion = version;
  ASSERT_TRUE(ok) << b.m_strError;
}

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

}  // namespace stage_rules_test
}  // namespace
