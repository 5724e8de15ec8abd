// The game-folder builder: what it writes is complete, the same on every run, and readable by the
// program's own media loaders; the command refuses bad use.
#include <gtest/gtest.h>

#include "audio/midi_file.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "game_builder.h"
#include "process_util.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  TempDir() : path(fs::temp_directory_path() / ("kx_kxbuild_" + std::to_string(getpid()))) { fs::remove_all(path); }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(KxbuildTest, WritesEveryFileTheSameOnEveryRun) {
  TempDir t;
  std::string error;
  ASSERT_TRUE(kxbuild::BuildGameFolder(t.path / "a", error)) << error;
  ASSERT_TRUE(kxbuild::BuildGameFolder(t.path / "b", error)) << error;
  for (const std::string& rel : kxbuild::GameFolderFiles()) {
    const std::string a = kxtest::ReadFile(t.path / "a" / rel);
    EXPECT_FALSE(a.empty()) << rel;
    EXPECT_EQ(a, kxtest::ReadFile(t.path / "b" / rel)) << rel;
  }
}

TEST(KxbuildTest, TheSoundAndTheMusicLoadThroughTheAudioLayer) {
  TempDir t;
  std::string error;
  ASSERT_TRUE(kxbuild::BuildGameFolder(t.path, error)) << error;
  cMixer::Get().UseManualOutput(true);
  ASSERT_TRUE(DS_Init(0, 22050, 8, 1));
  SOUNDDATA sound;
  EXPECT_TRUE(DS_CreateSound(sound, (t.path / "sound/Demo.wav").c_str(), 1, 0));
  DS_ReleaseSound(sound);
  DS_Release();
  const std::vector<std::uint8_t> midi = kxbuild::MakeMidi();
  cMidiFile file;
  EXPECT_FALSE(file.Init(midi.data(), midi.size()).empty());
}

TEST(KxbuildTest, TheCommandRefusesBadUseAndUnwritableFolders) {
  TempDir t;
  fs::create_directories(t.path);
  std::ofstream(t.path / "file") << "x";  // a file where a folder must go
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{}, 2},           {{"a", "b"}, 2},
               {{"demo", ""}, 2}, {{(t.path / "file").string()}, 1},
               {{"--help"}, 0},   {{"demo", (t.path / "ok").string()}, 0}};
  for (const auto& c : cases) {
    std::vector<std::string> argv = {KX_KXBUILD};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(argv, {}, t.path)), c.code) << testing::PrintToString(c.args);
  }
  EXPECT_TRUE(fs::exists(t.path / "ok/data/stg4/Keep.stg4_001"));  // "demo" writes the demo game
}

// What the game's own tool reads back from the files "kxbuild demo" wrote, one line of the dump.
std::string DumpLine(const fs::path& game, const char* cls, const std::string& rel, const std::string& key) {
  const std::string cmd = std::string(KX_KXREC) + " --game '" + game.string() + "' dump --as " + cls + " '" +
                          (game / rel).string() + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  const std::size_t at = out.find("\"" + key + "\": ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The demo's music numbers are checked against the demo's own music list when its files are written:
// every front-end slot and every stage keeps the tune the builder gave it.
TEST(KxbuildTest, TheDemosFilesKeepTheMusicTheBuilderAssigns) {
  TempDir t;
  fs::create_directories(t.path);
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KXBUILD, "demo", (t.path / "demo").string()}, {}, t.path)), 0);
  const fs::path game = t.path / "demo";
  EXPECT_EQ(DumpLine(game, "cSystemData", "data/System.dat", "m_vFrontBgm"), "\"m_vFrontBgm\": [1, 2, 3, 4, 5, 6],");
  const struct {
    const char* stage;
    int bgm;
  } stages[] = {{"Stage1", 7}, {"Fortress", 9}, {"Grotto", 10}, {"Keep", 8},
                {"c01-1", 11}, {"c01-2", 11},   {"c02-1", 11}};
  for (const auto& [stage, bgm] : stages)
    EXPECT_EQ(DumpLine(game, "cStageData", std::string("data/stg4/") + stage + ".stg4_001", "m_nBgm"),
              "\"m_nBgm\": " + std::to_string(bgm) + ",")
        << stage;
}

}  // namespace
