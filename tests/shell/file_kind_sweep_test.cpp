// A used demo folder with a FIFO, a folder or a symbolic link (to a copy outside the game folder) in
// place of each file the player reads, and of an --input script, through the real program: every run
// ends within seconds; where start-up cannot go on, a picture the first scene shows cannot be read or
// a list file cannot be written at the close, it exits non-zero and says why on stderr; nothing
// outside the game folder is written.
//
// The normal build puts each of the three in place of every file (the FIFO and the link in test play,
// the folder in a normal start); under the sanitizers each file gets one of them, in turn.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "../support/damage_sample.h"
#include "process_util.h"

namespace {

using kxtest::GameFolder;
namespace fs = std::filesystem;

enum Kind { kFifo, kFolder, kLink };
const char* const kKindName[] = {"FIFO", "folder", "link"};
// The script's place: not in the game folder, as --input names any file.
const std::string kInput = "--input";
// About two files a shard: with the first run, seven starts of the program in the normal build and
// three under the sanitizers, which keeps every shard well inside a minute there on a busy machine.
constexpr int kShards = 24;

// The files the player reads that a used demo folder holds, two it looks for that it does not hold,
// and the input script; sorted, so that every shard takes the same ones every run.
std::vector<std::string> Targets(const fs::path& game) {
  std::vector<std::string> files = {"user_data/Option.dat", "user_data/KeyConfig.dat", kInput};
  for (const auto& e : fs::recursive_directory_iterator(game))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), game).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The exit status a run must end with.
int ExpectedCode(const std::string& file, Kind kind, bool testPlay) {
  if (file == "Report_Game.txt") return 1;  // never written through a link, nor into anything else
  if (file == kInput) return kind == kLink ? 0 : 2;
  if (kind == kLink) return 0;
  // The close writes both lists back; nothing can be written in place of a FIFO or a folder.
  if (file == "user_data/Free.dat" || file == "user_data/Replay.dat") return 3;
  // The title's pictures in a normal start, the stage's in test play: the run stops on the error.
  static const std::set<std::string> kTitle = {"bmp/Title.bmp", "bmp/Accessory.bmp", "bmp/Window.bmp"};
  static const std::set<std::string> kStage = {"bmp/Accessory.bmp", "bmp/Block.bmp",        "bmp/Character1.bmp",
                                               "bmp/Item.bmp",      "bmp/Item_Mini.bmp",    "bmp/Mark.bmp",
                                               "bmp/Shot.bmp",      "bmp/StatusWindow.bmp", "bmp/Title.bmp",
                                               "bmp/Window.bmp",    "bmp/Word.bmp"};
  if ((testPlay ? kStage : kTitle).count(file)) return 1;
  const bool needed = file == "data/System.dat" || file == "data/WorldMap.dat" || file == "data/CommonPalette.cplt4" ||
                      file.rfind("data/database/", 0) == 0 || file == "bmp/plt/Palette.bmp" ||
                      file == "bmp/Debug.bmp" || file == "bmp/Symbol.bmp" ||
                      (testPlay && file.rfind("data/stg4/", 0) == 0);
  return needed ? 1 : 0;
}

struct FileState {
  bool exists = false;
  std::string bytes;
  struct timespec mtime {};
};
FileState StateOf(const fs::path& p) {
  FileState s;
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = st.st_mtim;
  s.bytes = kxtest::ReadFile(p);
  return s;
}
bool operator==(const FileState& a, const FileState& b) {
  return a.exists == b.exists && a.bytes == b.bytes && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec;
}

class FileKindSweep : public ::testing::TestWithParam<int> {};

TEST_P(FileKindSweep, EveryRunEndsAndFailsOnlyWithAReason) {
  GameFolder g("kinds_" + std::to_string(GetParam()));
  const std::map<std::string, std::string> env = g.Env();
  // Used: a first run leaves the list files and the report.
  ASSERT_EQ(kxtest::Wait(
                kxtest::Spawn({KX_KESTRIX, "--headless", "--frames", "5", "--game", g.game.string()}, env, g.root)),
            0);
  const fs::path outside = g.root / "outside", script = g.root / "script.txt", err = g.root / "stderr.txt";
  fs::create_directory(outside);

  const std::vector<std::string> targets = Targets(g.game);
  for (std::size_t t = static_cast<std::size_t>(GetParam()); t < targets.size(); t += kShards) {
    const std::string& file = targets[t];
    const fs::path place = file == kInput ? script : g.game / file;
    // What a link points at: a copy of the file (or nothing, for one the folder does not hold).
    const fs::path copy = outside / (file == kInput ? fs::path("script.txt") : fs::path(file).filename());
    std::string original;
    const bool held = file == kInput || fs::exists(place);
    if (file == kInput) original = "2* 0 0\n";
    else if (held) original = kxtest::ReadFile(place);
    if (held) std::ofstream(copy, std::ios::binary) << original;

    std::vector<Kind> kinds = {kFifo, kFolder, kLink};
    if (DamageSample::Sampled()) kinds = {static_cast<Kind>(t % 3)};
    for (Kind kind : kinds) {
      const bool testPlay = kind != kFolder;
      SCOPED_TRACE(file + " as a " + kKindName[kind] + (testPlay ? " in test play" : ""));
      fs::remove_all(place);
      switch (kind) {
        case kFifo: ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); break;
        case kFolder: fs::create_directory(place); break;
        case kLink: fs::create_symlink(copy, place); break;
      }
      const FileState before = StateOf(copy);

      std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", "5", "--game", g.game.string()};
      if (testPlay) argv.insert(argv.end(), {"--test-play", "data\\stg4\\Stage1.stg4"});
      if (file == kInput) argv.insert(argv.end(), {"--input", script.string()});
      const int code = kxtest::Wait(kxtest::Spawn(argv, env, g.root, err), std::chrono::seconds(30));
      const std::string said = kxtest::ReadFile(err);

      EXPECT_EQ(code, ExpectedCode(file, kind, testPlay)) << said;
      if (code != 0) {
        EXPECT_NE(said.find("kestrix: "), std::string::npos) << said;
      }
      EXPECT_TRUE(StateOf(copy) == before) << "the file outside the game folder was written";
      EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), held ? 1 : 0);

      fs::remove_all(place);
      if (held && file != kInput) std::ofstream(place, std::ios::binary) << original;
    }
    fs::remove(copy);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, FileKindSweep, ::testing::Range(0, kShards));

}  // namespace
