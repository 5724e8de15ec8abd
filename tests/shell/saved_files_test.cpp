// The files the player saves, through the real program on the demo game from scripted input: a file
// that a newer version wrote is never replaced by any of the saves the three save-heavy routes make
// (the option screen, a story slot, the story's ranking, the challenge file), and the report says so
// once per file; a save that cannot be written has its report line and stderr line and fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "demo_game.h"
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

RUN PlayRoute(const GameFolder& g, const std::string& script, int frames) {
  const fs::path input = g.root / "input.txt", err = g.root / "stderr.txt";
  std::ofstream(input) << script;
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                        input.string(), "--frames", std::to_string(frames)},
                                       g.Env(), g.root, err),
                         std::chrono::seconds(240));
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

}  // namespace saved_files_test
}  // namespace
