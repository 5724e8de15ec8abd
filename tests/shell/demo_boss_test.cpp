// The keep's boss played by the real program: shot at from the start, it shows its HP gauge over
// its head, the bar as long as its HP left of 50 pixels; downed in mid-leap, its body falls and
// lies down flat, its fireballs vanish and the story's last words show before the clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "art.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "platform/png_io.h"
#include "process_util.h"
#include "screen_match.h"

namespace {
namespace demo_boss_test {

using kxtest::GameFolder;

// A step right to face the boss, then fire held; the shot is taken while the boss is being hit, before
// his fireballs have felled the hero.
constexpr const char* kScript =
    "5* 2 0\n"
    "400* 0 2\n";
constexpr int kFrames = 250;
constexpr int kBossMaxHp = kxbuild::kDemoLordHp;
constexpr int kGaugeWidth = 50;
// The builder's gauge colours over characters: the bar (its low state orange), the loss after it,
// the back.
constexpr std::uint32_t kBar = 0xE03030, kLowBar = 0xF08020, kLoss = 0xFFFFFF, kBack = 0x000000;

std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFFu; }

// Whether a gauge with a bar of `bar` pixels starts at (x, y): bar, then loss, then back, 50 pixels
// in all, on two rows alike.
bool GaugeAt(const std::vector<std::uint32_t>& px, int w, int x, int y, int bar) {
  for (int row = y; row < y + 2; ++row) {
    const std::uint32_t* p = &px[static_cast<std::size_t>(row) * w + x];
    int i = 0;
    const std::uint32_t barColour = Rgb(p[0]);
    if (barColour != kBar && barColour != kLowBar) return false;
    while (i < kGaugeWidth && Rgb(p[i]) == barColour) ++i;
    if (i != bar) return false;
    while (i < kGaugeWidth && Rgb(p[i]) == kLoss) ++i;
    while (i < kGaugeWidth && Rgb(p[i]) == kBack) ++i;
    if (i != kGaugeWidth) return false;
  }
  return true;
}

TEST(DemoBossTest, ShowsItsHpGaugeWhileItIsHit) {
  GameFolder g("demo_boss", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const auto script = g.root / "input.txt";
  std::ofstream(script) << kScript;
  const auto trace = g.root / "trace.jsonl", shot = g.root / "keep.png";
  const int code =
      kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                  "data\\stg4\\Keep.stg4", "--input", script.string(), "--frames",
                                  std::to_string(kFrames), "--screenshot", shot.string(), "--trace", trace.string()},
                                 g.Env(), g.root));
  ASSERT_EQ(code, 0);
  // The boss's HP on the last frame, from the trace: the one character hurt by then.
  const std::string text = kxtest::ReadFile(trace);
  const std::string last = text.substr(text.rfind("{\"frame\""));
  const std::regex hp(R"re("kind":"chara","m_nKey":\d+,[^{}]*"m_nHp":(\d+))re");
  int bossHp = -1;
  for (auto it = std::sregex_iterator(last.begin(), last.end(), hp); it != std::sregex_iterator(); ++it)
    if (std::stoi((*it)[1]) < kBossMaxHp) bossHp = std::stoi((*it)[1]);
  ASSERT_GT(bossHp, 0) << "the boss was not hurt, or is down already";

  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), px, w, h));
  const int bar = bossHp * kGaugeWidth / kBossMaxHp;
  int found = 0;
  for (int y = 0; y + 1 < h; ++y)
    for (int x = 0; x + kGaugeWidth <= w; ++x) found += GaugeAt(px, w, x, y, bar);
  EXPECT_EQ(found, 1) << "boss HP " << bossHp << ", bar " << bar;
}

// What one frame of the trace shows: the stage's state, its message windows, each character's key,
// height and HP, and each shot's sideways speed.
struct CHARA {
  int nKey;
  double dY;
  int nHp;
};
struct FRAME {
  int nState = -1, nMsgWindows = 0;
  std::vector<CHARA> vChara;
  std::vector<double> vShotSpeedX;
};

// The number after `key` at `at` or later in line, and where it ended; nan when the key is missing.
double NumberAfter(const std::string& line, const std::string& key, std::size_t& at) {
  at = line.find(key, at);
  if (at == std::string::npos) return std::nan("");
  char* end = nullptr;
  const double v = std::strtod(line.c_str() + at + key.size(), &end);
  at = static_cast<std::size_t>(end - line.c_str());
  return v;
}

FRAME ReadFrame(const std::string& line) {
  FRAME f;
  std::size_t at = 0;
  f.nState = static_cast<int>(NumberAfter(line, "\"state\":", at));
  at = 0;
  const double windows = NumberAfter(line, "\"m_nMsgWindows\":", at);
  f.nMsgWindows = std::isnan(windows) ? 0 : static_cast<int>(windows);
  for (at = 0; (at = line.find("{\"kind\":\"chara\"", at)) != std::string::npos;) {
    const int key = static_cast<int>(NumberAfter(line, "\"m_nKey\":", at));
    const double y = NumberAfter(line, "\"m_dY\":", at);
    f.vChara.push_back({key, y, static_cast<int>(NumberAfter(line, "\"m_nHp\":", at))});
  }
  for (at = 0; (at = line.find("{\"kind\":\"shot\"", at)) != std::string::npos;)
    f.vShotSpeedX.push_back(NumberAfter(line, "\"m_dSpeedX\":", at));
  return f;
}

// Whether the screen shows cell (col, row) of the character sheet at twice its size anywhere, facing
// left (as drawn) or, mirrored, right: every pixel of the cell's picture, its transparent ones left
// out.
bool ShowsCell(const std::vector<std::uint32_t>& px, int w, int h, int col, int row, bool mirrored) {
  const kxbuild::PICTURE sheet = kxbuild::MakeCharacterSheet();
  const int size = 2 * kxbuild::kCell;
  return kxtest::ShowsPalettePicture(px, w, h, size, size, [&](int x, int y) {
    const int sx = (mirrored ? size - 1 - x : x) / 2;
    return sheet.ix[static_cast<std::size_t>((row * kxbuild::kCell + y / 2) * sheet.w + col * kxbuild::kCell + sx)];
  });
}

// The fight the README's way (keep_fight): firing, and jumping each of the lord's fireballs as it
// comes; he goes down in the middle of a leap, a fireball on its way.
TEST(DemoBossTest, TheLordFallsHisFireballsVanishAndTheStorysLastWordsShowBeforeTheClear) {
  GameFolder g("demo_boss_fall", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const std::string script = "10* 0 0\n" + kxtest::WithoutProbeSteps(kxtest::RoutePiece("keep_fight"));
  const auto input = g.root / "input.txt", trace = g.root / "trace.jsonl", shot = g.root / "results.png";
  std::ofstream(input) << script;
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                        "data\\stg4\\Keep.stg4", "--input", input.string(), "--frames", "1300",
                                        "--trace", trace.string(), "--screenshot", shot.string()},
                                       g.Env(), g.root)),
            0);
  std::vector<FRAME> frames;
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string line; std::getline(in, line);) frames.push_back(ReadFrame(line));
  ASSERT_FALSE(frames.empty());
  ASSERT_FALSE(frames.front().vChara.empty());
  const int lord = frames.front().vChara.front().nKey;
  // The lord while he lives: null once he is down (no HP left) or gone.
  auto alive = [lord](const FRAME& f) -> const CHARA* {
    for (const CHARA& c : f.vChara)
      if (c.nKey == lord && c.nHp > 0) return &c;
    return nullptr;
  };
  // The frame he is down on, the height he stood at, and the first frame of the clear.
  std::size_t death = 0, clear = 0;
  double standing = 0;
  for (std::size_t i = 0; i < frames.size() && !death; ++i) {
    if (const CHARA* c = alive(frames[i])) standing = std::max(standing, c->dY);
    else death = i;
  }
  for (std::size_t i = death; i < frames.size() && !clear; ++i)
    if (frames[i].nState == 4) clear = i;
  ASSERT_GT(death, 0u) << "the lord never went down";
  ASSERT_LT(alive(frames[death - 1])->dY, standing - 8) << "the route no longer meets the lord in mid-leap";
  const auto fireballs = [](const FRAME& f) {
    return std::count_if(f.vShotSpeedX.begin(), f.vShotSpeedX.end(), [](double v) { return v < 0; });
  };
  ASSERT_GT(fireballs(frames[death - 1]), 0) << "no fireball was flying when the lord went down";

  // Play goes on past his fall, without his fireballs; his body falls to the floor before the clear,
  // and the last words show meanwhile.
  EXPECT_EQ(frames[death].nState, 2);
  EXPECT_EQ(fireballs(frames[death]), 0);
  ASSERT_GT(clear, death) << "the clear came with his fall, or never";
  ASSERT_EQ(frames[death].vChara.size(), 1u);
  EXPECT_LT(frames[death].vChara.front().dY, standing - 8);
  ASSERT_EQ(frames[clear].vChara.size(), 1u);
  EXPECT_GT(frames[clear].vChara.front().dY, standing - 2) << "the body is not on the floor";
  const auto shown = std::count_if(frames.begin() + static_cast<std::ptrdiff_t>(death),
                                   frames.begin() + static_cast<std::ptrdiff_t>(clear),
                                   [](const FRAME& f) { return f.nMsgWindows > 0; });
  EXPECT_GE(shown, 120) << "the last words did not show for two seconds";

  // Through the results he lies flat, fallen away from the hero who stands left of him; neither
  // his standing picture nor the hit's flash shows any more.
  ASSERT_EQ(frames.back().nState, 4) << "the run no longer ends in the results";
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), px, w, h));
  EXPECT_TRUE(ShowsCell(px, w, h, kxbuild::kLyingColumn, kxbuild::kFallenLordRow, false))
      << "he does not lie on the floor, fallen away from the hero";
  for (const bool mirrored : {false, true}) {
    EXPECT_FALSE(ShowsCell(px, w, h, kxbuild::kStandColumn, kxbuild::kBossRow, mirrored)) << "he stands";
    EXPECT_FALSE(ShowsCell(px, w, h, kxbuild::kHurtColumn, kxbuild::kBossRow, mirrored)) << "he shows the hit's flash";
  }
}

}  // namespace demo_boss_test
}  // namespace
