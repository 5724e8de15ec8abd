// The soundfont changed on disk while the player runs, between two MIDI songs of the demo: the title's
// and the stage select's, which chooses instruments the title did not. Removed or replaced (a package
// upgrade) the player reads on from the file it loaded; cut short or written over in place, the next
// song is refused with a report line. Never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/soundfont_writer.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {
namespace soundfont_change_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SoundfontChangeTest, TheNextSongPlaysFromTheFileLoadedOrIsRefusedWithALineNeverACrash) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& font)> change;
    const char* refusal;  // what the report says of the soundfont, "" where the song plays
  };
  const Case cases[] = {
      {"removed", [](const fs::path& font) { fs::remove(font); }, ""},
      {"replaced",
       [](const fs::path& font) {
         WriteBytes(font.string() + ".new", kxtest::SoundFontWriter::GeneralMidi(2.0));
         fs::rename(font.string() + ".new", font);
       },
       ""},
      {"cut short", [](const fs::path& font) { fs::resize_file(font, 40000); }, "was cut short"},
      {"written over",
       [](const fs::path& font) {
         std::fstream(font, std::ios::in | std::ios::out | std::ios::binary).seekp(1000).write("changed", 7);
       },
       "was written over"},
  };
  GameFolder g("soundfont_change", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const fs::path font = g.root / "font.sf2", first = g.root / "first.hold", second = g.root / "second.hold";
  // The title's music loaded, held while the soundfont changes; then two down and decide, the stage
  // select, whose music is held for until it has loaded too.
  const fs::path route = g.root / "route.txt";
  std::ofstream(route) << "@ 0 1\nhold " << first.string() << "\n"
                       << kxtest::RouteDown(2, 3) << "0 1\n@ 3 1\nhold " << second.string() << "\nclose\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(font, kxtest::SoundFontWriter::GeneralMidi());
    fs::remove(g.game / "Report_Game.txt");
    std::map<std::string, std::string> env = g.Env();
    env["KX_SOUNDFONT"] = font.string();
    kxtest::OwnedProgram player;
    player = kxtest::Spawn({KX_SHELL_PROBE, "--manual-clock", "--route", route.string(), "--", "--headless",
                            "--unpaced", "--game", g.game.string(), "--frames", "2000"},
                           env, g.root);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(first); }));
    c.change(font);
    fs::remove(first);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(second); }));
    fs::remove(second);
    EXPECT_EQ(player.Ended(), 0);
    const std::string report = kxtest::ReadFile(g.game / "Report_Game.txt");
    const std::string refused = "Midi bgm\\Menu.mid: not played, the soundfont " + font.string();
    if (*c.refusal == '\0') EXPECT_EQ(report.find("Midi "), std::string::npos) << report;
    else EXPECT_NE(report.find(refused + " " + c.refusal + " since it was loaded\r\n"), std::string::npos) << report;
  }
}

}  // namespace soundfont_change_test
}  // namespace
