// The files the player saves, through the real program on the demo game from scripted input: a file
// that a newer version wrote is never replaced by any of the saves the three save-heavy routes make
// (the option screen, a story slot, the story's ranking, the challenge file), and the report says so
// once per file; a save that cannot be written has its report line and stderr line and fails the run;
// replays, whatever saves them, are never written through a linked folder; an option file holding a
// value the option screen shows as "OFF" is kept whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "gamedata/system_data.h"
#include "process_util.h"

namespace {
namespace saved_files_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// Input lines, one a frame (or "N* ..." for N frames): the direction word (1 left, 2 right, 4 up,
// 8 down), the button word (decide is button 1, cancel button 2; in play 1 jumps and 2 shoots) and
// any special keys held.
class Script {
 public:
  Script& Lines(std::initializer_list<const char*> lines) {
    for (const char* l : lines) m_text << l << '\n';
    return *this;
  }
  Script& Repeat(int n, std::initializer_list<const char*> lines) {
    for (int i = 0; i < n; ++i) Lines(lines);
    return *this;
  }
  // From the title's cursor, n items down to QUIT, and decide: the program ends.
  Script& Quit(int n) { return Repeat(n, {"8 0", "3* 0 0"}).Lines({"0 1", "60* 0 0"}); }
  std::string Text() const { return m_text.str(); }

 private:
  std::ostringstream m_text;
};

// The option screen entered from the title (five items down), the first option one step on and out
// again: leaving writes Option.dat.
std::string OptionsRoute() {
  return Script()
      .Lines({"30* 0 0"})
      .Repeat(5, {"0x8 0", "0 0"})
      .Lines({"0 1", "25* 0 0", "0 1", "2* 0 0", "4 0", "2* 0 0", "0 1", "2* 0 0", "0 2", "25* 0 0"})
      .Text();
}

// A new game on slot 1, the first stage cleared and its ranking registered with F3 (Stage1.rkg), the
// map's auto-save to slot 1, the world-map menu's save to slot 2 (Story02.dat), back to the title and
// QUIT.
std::string StoryRoute() {
  return Script()
      .Lines({"30* 0 0", "0 1", "10* 0 0", "0 1", "40* 0 0"})
      .Lines({"2 0", "5* 0 0", "2 0", "5* 0 0", "4 0", "5* 0 0", "0 1", "160* 0 0"})
      .Lines({"0 1", "40* 0 0"})
      .Lines({"60* 2 0", "20* 2 1", "135* 2 0", "25* 2 1", "120* 2 0"})
      .Lines({"60* 0 0", "0 0 F3", "60* 0 0", "0 1", "60* 0 0", "0 1", "80* 0 0"})
      .Lines({"0 2", "30* 0 0", "0 1", "15* 0 0", "8 0", "5* 0 0", "0 1", "15* 0 0", "4 0", "5* 0 0", "0 1", "30* 0 0"})
      .Lines({"0 2", "15* 0 0"})
      .Repeat(3, {"8 0", "5* 0 0"})
      .Lines({"0 1", "15* 0 0", "4 0", "5* 0 0", "0 1", "40* 0 0"})
      .Quit(6)
      .Text();
}

// The first challenge world (two items down): both parts cleared, F3 at the results; the stage
// select, cancel to the title and QUIT. The clear writes Challenge.dat.
std::string ChallengeRoute() {
  Script s;
  s.Lines({"30* 0 0"}).Repeat(2, {"0x8 0", "0 0"}).Lines({"0 1", "40* 0 0", "0 1", "90* 0 0"});
  for (int part = 0; part < 2; ++part) {
    s.Lines(
        {"55* 2 2", "20* 2 3", "100* 2 2", "25* 2 3", "115* 2 2", "25* 2 3", "100* 2 2", "0 0 F3", "60* 0 0", "0 1"});
    if (part == 0) s.Lines({"90* 0 0"});
  }
  return s.Lines({"60* 0 0", "0 1", "80* 0 0", "0 2", "40* 0 0"}).Quit(4).Text();
}

struct RUN {
  int nCode = -1;
  std::string strReport, strStderr;
};

// The route played by the program, or by the probe with its switches (its dialog host answers the
// file choosers) when probe is not empty.
RUN PlayRoute(const GameFolder& g, const std::string& script, int frames, std::vector<std::string> probe = {}) {
  const fs::path input = g.root / "input.txt", err = g.root / "stderr.txt";
  std::ofstream(input) << script;
  std::vector<std::string> argv = {KX_KESTRIX};
  if (!probe.empty()) {
    argv = {KX_SHELL_PROBE};
    argv.insert(argv.end(), probe.begin(), probe.end());
    argv.push_back("--");
  }
  argv.insert(argv.end(), {"--headless", "--unpaced", "--game", g.game.string(), "--input", input.string(), "--frames",
                           std::to_string(frames)});
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root, err), std::chrono::seconds(240));
  r.strReport = g.Read("Report_Game.txt");
  r.strStderr = kxtest::ReadFile(err);
  return r;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kKept =
    ": written by a newer version; this version leaves it as it is and keeps its changes until the run ends";

TEST(SavedFilesTest, FilesOfANewerVersionAreNeverReplacedAndEachIsReportedOnce) {
  GameFolder g("newer_files", /*withData=*/false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  // What a version 997 wrote: the version word and more than this version knows how to read.
  const std::string newer = std::string("\xE5\x03\x00\x00", 4) + "three entries of a newer version";
  const char* const files[] = {"user_data/Option.dat", "user_data/story/Story02.dat", "user_data/story/Stage1.rkg",
                               "user_data/challenge/Challenge.dat"};
  for (const char* f : files) {
    fs::create_directories((g.game / f).parent_path());
    g.Write(f, newer);
  }
  struct Route {
    const char* name;
    std::string script;
    int frames;
    std::vector<std::string> reported;  // the files held, in the report's own (game path) form
  };
  const Route routes[] = {
      {"options", OptionsRoute(), 200, {"user_data\\Option.dat"}},
      {"story", StoryRoute(), 3000, {"user_data\\story\\Story02.dat", "user_data\\story\\Stage1.rkg"}},
      {"challenge", ChallengeRoute(), 3000, {"user_data\\challenge\\Challenge.dat"}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const RUN r = PlayRoute(g, route.script, route.frames);
    EXPECT_EQ(r.nCode, 0) << r.strStderr;
    for (const std::string& file : route.reported) {
      EXPECT_EQ(Count(r.strReport, file + ": "), 1u) << file << "\n" << r.strReport;
      EXPECT_EQ(Count(r.strReport, file + kKept), 1u) << file << "\n" << r.strReport;
    }
    for (const char* f : files) EXPECT_EQ(g.Read(f), newer) << f;
  }
  // The routes did save: the slot of the new game, and the challenge's ranking.
  EXPECT_TRUE(g.Exists("user_data/story/Story01.dat"));
  EXPECT_TRUE(g.Exists("user_data/challenge/c01.rkg"));
}

// A file the option screen cannot replace (read-only here): the change is lost, but the report and
// stderr say so, and the run ends with the status of a failed save.
TEST(SavedFilesTest, ASaveThatCannotBeWrittenIsReportedAndFailsTheRun) {
  GameFolder g("failed_save", /*withData=*/false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const std::string before = std::string("\xE4\x03\x00\x00", 4) + std::string(48, '\0');
  g.Write("user_data/Option.dat", before);
  fs::permissions(g.game / "user_data/Option.dat", fs::perms::owner_read | fs::perms::group_read);
  const RUN r = PlayRoute(g, OptionsRoute(), 200);
  EXPECT_EQ(r.nCode, 3) << r.strStderr;
  EXPECT_EQ(Count(r.strReport, "user_data\\Option.dat: cannot write\r\n"), 1u) << r.strReport;
  EXPECT_NE(r.strStderr.find("kestrix: user_data\\Option.dat: cannot write\n"), std::string::npos) << r.strStderr;
  EXPECT_EQ(g.Read("user_data/Option.dat"), before);
}

// A new game's first stage: the first attempt ends in the gap (auto-saved, as the options' "always"
// sets it) and is retried; in the retry F1 saves this attempt's replay and F2 the first attempt's.
std::string ReplayKeysRoute() {
  return "30* 0 0\n" + kxtest::RoutePiece("new_game_first_stage") +
         "0 1\n30* 0 0\n150* 2 0\n130* 0 0\n0 1\n160* 0 0\n8 0\n5* 0 0\n0 1\n30* 0 0\n"
         "3* 0 0 F1\n40* 0 0\n3* 0 0 F2\n40* 0 0\n";
}
constexpr int kReplayKeysFrames = 860;

// Every entry under the folder, with its size and time of change.
std::string Listing(const fs::path& folder) {
  std::ostringstream out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    out << fs::relative(e.path(), folder).string() << " " << st.st_size << " " << st.st_mtim.tv_sec << "."
        << st.st_mtim.tv_nsec << "\n";
  }
  return out.str();
}

// With user_data or its replay folder a symbolic link to a folder elsewhere, no replay lands there:
// not the auto-save's, not those of F1 and F2, whether the replay-save dialog names the file or the
// file chooser does (with a path in the game folder, or the full path of the same place). Each is
// reported as a save that cannot be written, play goes on to the next, and the run ends with the
// status of a failed save; the report names the link once.
TEST(SavedFilesTest, ReplaysAreNeverWrittenThroughALinkedFolder) {
  GameFolder g("linked_replays", /*withData=*/false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  std::string ini = g.Read("System.ini");
  ini.insert(ini.find("Exit"), "Replay_AutomaticSave=2\r\n");
  g.Write("System.ini", ini);
  const fs::path outside = g.root / "outside";
  // The full path the file chooser may give for the game folder's own replay folder.
  std::string full = (g.game / "user_data" / "rpl4" / "f2.rpl4_996").string();
  std::replace(full.begin(), full.end(), '/', '\\');
  const struct {
    const char* linked;    // host path in the game folder
    const char* reported;  // the report's form
    bool chooser;
  } cases[] = {
      {"user_data", "user_data", false},
      {"user_data", "user_data", true},
      {"user_data/rpl4", "user_data\\rpl4", false},
      {"user_data/rpl4", "user_data\\rpl4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.linked) + (c.chooser ? ", file chooser" : ", replay-save dialog"));
    {
      cTestWorld world;
      cSystemData system;
      ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
      system.m_bReplaySaveDialog = c.chooser ? 1 : 0;
      ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
    }
    // The link's target holds what the linked folder would: a replay folder for user_data.
    const bool whole = std::string(c.linked) == "user_data";
    fs::remove_all(outside);
    fs::remove_all(g.game / "user_data");
    if (!whole) fs::create_directories(g.game / "user_data");
    fs::create_directories(whole ? outside / "rpl4" : outside);
    fs::create_directory_symlink(outside, g.game / c.linked);
    const std::string before = Listing(outside);
    std::vector<std::string> probe;
    if (c.chooser) probe = {"--file", "user_data\\rpl4\\f1.rpl4_996", "--file", full};
    const RUN r = PlayRoute(g, ReplayKeysRoute(), kReplayKeysFrames, probe);
    EXPECT_EQ(r.nCode, 3) << r.strStderr;
    EXPECT_EQ(Listing(outside), before);
    const std::string line = std::string(c.reported) +
                             ": a symbolic link to a folder; the player writes nothing through it\r\n";
    EXPECT_EQ(Count(r.strReport, line), 1u) << r.strReport;
    // The auto-save's, then F1's and F2's: play went on after each.
    EXPECT_EQ(Count(r.strReport, ".rpl4_996: cannot write\r\n"), 3u) << r.strReport;
    EXPECT_EQ(Count(r.strStderr, "kestrix: user_data\\rpl4\\"), 3u) << r.strStderr;
    if (c.chooser) {
      EXPECT_EQ(Count(r.strReport, "\r\nuser_data\\rpl4\\f1.rpl4_996: cannot write\r\n"), 1u) << r.strReport;
      EXPECT_EQ(Count(r.strReport, "\r\nuser_data\\rpl4\\f2.rpl4_996: cannot write\r\n"), 1u) << r.strReport;
    }
  }
}

// An Option.dat whose message auto-advance lies above its last choice, which the option screen shows as
// "OFF": the file loads whole, so the option screen's one step (the colour set, 3 to 4) is written back
// beside the ranking name and every other option as they were, and the report names no damage.
TEST(SavedFilesTest, AnAutoAdvanceAboveItsChoicesKeepsTheWholeOptionFile) {
  GameFolder g("auto_advance_above", /*withData=*/false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const auto options = [](int colour) {
    RawBytes b;
    b.I32(996).I32(8).I32(0).I32(colour).I32(5).I32(6).I32(1).I32(2).I32(1).I32(22).I32(1).Str("XYZ");
    return std::string(b.Get().begin(), b.Get().end());
  };
  g.Write("user_data/Option.dat", options(3));
  const RUN r = PlayRoute(g, OptionsRoute(), 200);
  EXPECT_EQ(r.nCode, 0) << r.strStderr;
  EXPECT_EQ(r.strReport.find("Option.dat: damaged"), std::string::npos) << r.strReport;
  EXPECT_EQ(g.Read("user_data/Option.dat"), options(4));
}

}  // namespace saved_files_test
}  // namespace
