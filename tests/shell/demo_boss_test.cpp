// The keep's boss played by the real program: shot at from the start, it shows its HP gauge over
// its head, the bar as long as its HP left of 50 pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "demo_game.h"
#include "platform/png_io.h"
#include "process_util.h"

namespace {
namespace demo_boss_test {

using kxtest::GameFolder;

// A step right to face the boss, then fire held; the shot is taken while the boss is being hit.
constexpr const char* kScript =
    "5* 2 0\n"
    "400* 0 2\n";
constexpr int kFrames = 300;
constexpr int kBossMaxHp = 30;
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
  const int code = kxtest::Wait(
      kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                     "data\\stg4\\Keep.stg4", "--input", script.string(), "--frames", std::to_string(kFrames),
                     "--screenshot", shot.string(), "--trace", trace.string()},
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

}  // namespace demo_boss_test
}  // namespace
