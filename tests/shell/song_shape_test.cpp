// The demo with its map music replaced by OGG files of shapes no real song has, or that cost the
// mix most: the real program plays each song or refuses it (or its later link) with a report line
// naming the file, and a termination signal that comes while the song opens or plays ends the run at
// once.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_game.h"
#include "game_builder.h"
#include "process_util.h"

namespace {
namespace song_shape_test {

using kxtest::GameFolder;

// From the title to the world map (its music is entry 2), where the run stays.
constexpr const char* kToTheMap = "@ 0 1\n2* 0 0\n0 1\n@ 0 2\n5* 0 0\n0 1\n@ 1 1\n100000* 0 0\n";

struct SHAPE {
  const char* what;
  kxbuild::OGGSHAPE shape;
  int frames = 0;             // a song of this many frames in place of the demo's (its shape applied)
  const char* why = nullptr;  // the report line's reason, null when the song plays
  bool later = false;         // the shape is a second link's, after the song (which plays, going round)
};

std::vector<SHAPE> Shapes() {
  std::vector<SHAPE> shapes;
  shapes.push_back({"a song of 256 frames, going round", {}, 256});
  shapes.push_back({"a comment header of 300 MB", {}, 0, "a comment header of more than 8 MB"});
  shapes.back().shape.commentBytes = std::uint64_t{300} << 20;
  shapes.push_back({"2147483647 Hz", {}, 0, "a sample rate of 2147483647 Hz (the player plays 1000 to 384000 Hz)"});
  shapes.back().shape.rate = 2147483647;
  shapes.push_back({"a later link with a comment header of 9 MB", {}, 256, "a comment header of more than 8 MB", true});
  shapes.back().shape.commentBytes = std::uint64_t{9} << 20;
  shapes.push_back({"1 KB of zeros before the first page", {}});
  shapes.back().shape.lead.assign(1024, 0);
  // The open passes over the other stream's pages one by one: the signal comes while it does.
  shapes.push_back({"another stream's 64 MB amid the headers, in pages of 254 bytes", {}});
  shapes.back().shape.besideBytes = std::uint64_t{64} << 20;
  shapes.back().shape.besidePage = 254;
  return shapes;
}

TEST(SongShapeTest, EachSongPlaysOrIsRefusedWithAReportLineAndASignalEndsTheRunAtOnce) {
  // The demo, built once: each case plays a copy of it.
  const GameFolder demoGame("song_shape_demo", /*withData=*/false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(demoGame.game, error)) << error;
  for (const SHAPE& s : Shapes()) {
    SCOPED_TRACE(s.what);
    GameFolder g("song_shape", /*withData=*/false);
    std::filesystem::copy(demoGame.game, g.game,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::vector<std::uint8_t> song;
    std::vector<float> tone(static_cast<std::size_t>(s.frames));
    for (int i = 0; i < s.frames; ++i) tone[static_cast<std::size_t>(i)] = 0.3f * std::sin(6.2831853f * i / s.frames);
    if (s.frames > 0) {
      song = kxbuild::EncodeOgg(tone, 1, 44100, 0.4f, 1);
    } else {
      const std::string demo = g.Read("bgm/Map.ogg");
      song.assign(demo.begin(), demo.end());
    }
    if (s.later) {
      // The song as it is, then the shaped link.
      const auto link = g.root / "link.ogg";
      ASSERT_TRUE(kxbuild::WriteOggShaped(link, kxbuild::EncodeOgg(tone, 1, 44100, 0.4f, 2), s.shape));
      const std::string linked = kxtest::ReadFile(link);
      std::ofstream(g.game / "bgm" / "Map.ogg", std::ios::binary)
              .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()))
          << linked;
    } else {
      ASSERT_TRUE(kxbuild::WriteOggShaped(g.game / "bgm" / "Map.ogg", song, s.shape));
    }
    const auto route = g.root / "route.txt", trace = g.root / "trace.jsonl", err = g.root / "stderr.txt";
    std::ofstream(route) << kToTheMap;
    const pid_t pid = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--", "--headless", "--game",
                                     g.game.string(), "--trace", trace.string()},
                                    g.Env(), g.root, err);
    // The map's music asked for: the song opens on the loader, then plays in the mix.
    const bool asked =
        kxtest::WaitUntil([&] { return kxtest::ReadFile(trace).find("\"play 1:2\"") != std::string::npos; });
    EXPECT_TRUE(asked) << "the map was not reached";
    // A song refused: its report line first (a signal before it gives the open up, unreported).
    const std::string line = std::string("Ogg bgm\\Map.ogg: ") + (s.why ? s.why : "") + "\r\n";
    if (s.why) {
      EXPECT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find(line) != std::string::npos; }))
          << g.Read("Report_Game.txt");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    kill(pid, SIGTERM);
    const auto sent = std::chrono::steady_clock::now();
    const int code = kxtest::Wait(pid, std::chrono::seconds(60));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_EQ(code, 128 + SIGTERM) << kxtest::ReadFile(err);
    EXPECT_LT(took, 1.0 * kxtest::kSlowBuildFactor) << "the end waited for the song";
    const std::string stderrText = kxtest::ReadFile(err);
    EXPECT_EQ(kxtest::SanitizerReportIn(stderrText), "") << stderrText;
    const std::string report = g.Read("Report_Game.txt");
    EXPECT_EQ(report.find("Ogg bgm\\Map.ogg"), s.why ? report.find(line) : std::string::npos) << report;
    EXPECT_EQ(report.find("Ogg bgm\\Map.ogg", report.find(line) + 1), std::string::npos) << "more than one line";
  }
}

}  // namespace song_shape_test
}  // namespace
