// The command line as a user meets it: mistakes refused with the usage before anything starts, files
// it names checked before a running player or any file is touched, and everything said on stderr
// readable as UTF-8 whatever bytes the user gave.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "platform/text_codec.h"
#include "process_util.h"

namespace {
namespace command_line_test {

using kxtest::GameFolder;
namespace fs = std::filesystem;

struct RUN {
  int nCode = -1;
  std::string strStderr;
};

RUN Start(const GameFolder& g, const std::vector<std::string>& argv, const fs::path& cwd) {
  const fs::path err = g.root / "stderr.txt";
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(argv, g.Env(), cwd, err), std::chrono::seconds(60));
  r.strStderr = kxtest::ReadFile(err);
  return r;
}

// Started in a game folder, a word the player does not know is a mistake, not a start in that
// folder: a folder named without --game above all, which would play the wrong game.
TEST(CommandLineTest, AnArgumentThatIsNoOptionIsRefusedWithTheUsage) {
  GameFolder g("stray_words");
  for (const std::vector<std::string>& words : {std::vector<std::string>{"-h"},
                                                {"somefolder"},
                                                {g.game.string()},
                                                {"Stage1.stg4"},
                                                {"--test-play", "data\\stg4\\Stage1.stg4", "again"}}) {
    SCOPED_TRACE(words.front());
    // Headless and short, so that a start that takes the word runs out by itself.
    std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", "5"};
    argv.insert(argv.end(), words.begin(), words.end());
    const RUN r = Start(g, argv, g.game);
    EXPECT_EQ(r.nCode, 2);
    EXPECT_EQ(r.strStderr.rfind("kestrix: ", 0), 0u) << r.strStderr;
    EXPECT_NE(r.strStderr.find("\nusage: kestrix [--game DIR]"), std::string::npos) << r.strStderr;
    EXPECT_FALSE(g.Exists("Report_Game.txt"));
  }
}

// Every file the command line names is checked first: a start refused for one leaves the player
// already running (which it would otherwise offer to end) running, and its report as it was.
TEST(CommandLineTest, AFileThatCannotBeUsedIsRefusedBeforeTheRunningPlayerIsTouched) {
  GameFolder g("refused_file");
  const pid_t running = kxtest::Spawn({KX_KESTRIX, "--headless", "--game", g.game.string()}, g.Env(), g.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(g) == running; }));
  ASSERT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find("DSInit") != std::string::npos; }));
  const std::string report = g.Read("Report_Game.txt");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--input", "/nonexistent"}, "kestrix: cannot read /nonexistent\n"},
      {{"--screenshot", "/nonexistent/shot.png"}, "kestrix: cannot write the screenshot /nonexistent/shot.png: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", "30", "--game", g.game.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RUN r = Start(g, argv, g.root);
    EXPECT_EQ(r.nCode, 2);
    EXPECT_NE(r.strStderr.find(c.said), std::string::npos) << r.strStderr;
    EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the running player must run on";
    EXPECT_EQ(g.Read("Report_Game.txt"), report);
  }
  kill(running, SIGTERM);
  EXPECT_EQ(kxtest::Wait(running), 128 + SIGTERM);
}

// A folder that holds no game (neither data nor default) is refused before anything is written in it,
// whether it is named with --game or the player is started in it. One with only default holds a game:
// its start makes data from it.
TEST(CommandLineTest, AFolderThatHoldsNoGameIsRefusedBeforeAnythingIsWritten) {
  GameFolder g("no_game");
  const fs::path empty = g.root / "empty";
  fs::create_directories(empty);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    fs::path cwd;
  };
  const Case cases[] = {{"named with --game", {"--game", empty.string()}, g.root}, {"started in it", {}, empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", "5"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RUN r = Start(g, argv, c.cwd);
    EXPECT_EQ(r.nCode, 1);
    EXPECT_EQ(r.strStderr, "kestrix: " + fs::canonical(empty).string() +
                               " holds no game (no data or default folder); start the player in a game's folder, or "
                               "name one with --game DIR\n");
    EXPECT_TRUE(fs::is_empty(empty)) << fs::begin(fs::directory_iterator(empty))->path();
  }
  fs::rename(g.game / "data", g.game / "default");
  const RUN r = Start(g, {KX_SHELL_PROBE, "--answers", "yes", "--", "--headless", "--frames", "5"}, g.game);
  EXPECT_EQ(r.nCode, 0) << r.strStderr;
  EXPECT_TRUE(g.Exists("data/System.dat"));
}

// A start in a folder that was removed after it was entered (a shell left in it): a file named with a
// relative path cannot be found, and is refused as any file that cannot be used is, before anything
// is written; without --game the folder that holds no game is named as the current one.
TEST(CommandLineTest, AStartInARemovedFolderRefusesEveryRelativeFile) {
  GameFolder g("removed_folder");
  const fs::path gone = g.root / "gone";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string said;
  };
  const std::string unfound = ": the current folder cannot be found (No such file or directory)\n";
  const Case cases[] = {
      {{"--trace", "t.jsonl"}, 2, "kestrix: cannot use the --trace file t.jsonl" + unfound},
      {{"--input", "in.txt"}, 2, "kestrix: cannot use the --input file in.txt" + unfound},
      {{"--screenshot", "shot.png"}, 2, "kestrix: cannot use the --screenshot file shot.png" + unfound},
      {{"--test-play", "Stage1.stg4"}, 2, "kestrix: cannot use the --test-play file Stage1.stg4" + unfound},
      {{}, 1, "kestrix: the current folder, which cannot be found (No such file or directory), holds no game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no --game" : c.args.front());
    fs::create_directories(gone);
    // The shell enters the folder, removes it, and starts the player there.
    std::vector<std::string> argv = {"/bin/sh",     "-c",       "cd \"$0\" && rmdir \"$0\" && exec \"$@\"",
                                     gone.string(), KX_KESTRIX, "--headless",
                                     "--frames",    "5"};
    if (!c.args.empty()) argv.insert(argv.end(), {"--game", g.game.string()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RUN r = Start(g, argv, g.root);
    EXPECT_EQ(r.nCode, c.code) << r.strStderr;
    EXPECT_EQ(r.strStderr.rfind(c.said, 0), 0u) << r.strStderr;
    EXPECT_FALSE(g.Exists("Report_Game.txt"));
  }
}

// What the player says on stderr is UTF-8: its own texts (code page 932) converted, and the words and
// paths the user gave shown as they are where they are UTF-8, a replacement character for each byte
// that is not.
TEST(CommandLineTest, StderrIsUtf8WhateverTheUserGave) {
  GameFolder g("stderr_utf8");
  std::ofstream(g.root / "cp932.txt") << "0 0 \x83L\x81[\n";  // キー, as code page 932
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string said;  // UTF-8
  };
  const Case cases[] = {
      {"a code page 932 word in the script",
       {"--input", (g.root / "cp932.txt").string()},
       2,
       "line 1: unknown key \xEF\xBF\xBDL\xEF\xBF\xBD[\n"},
      {"a folder name that is not UTF-8",
       {"--game", (g.root / "\xFF").string()},
       2,
       "cannot enter the game folder " + (g.root / "\xEF\xBF\xBD").string()},
      {"an option that is not UTF-8", {"--\xE9t\xE9"}, 2, "unknown option --\xEF\xBF\xBDt\xEF\xBF\xBD\n"},
      // 「無い.stg4」の読み込みに失敗しました！, the game's own text about the file named.
      {"a missing test-play stage",
       {"--game", g.game.string(), "--test-play", "game/data/stg4/\xE7\x84\xA1\xE3\x81\x84.stg4"},
       1,
       "\xE7\x84\xA1\xE3\x81\x84.stg4\xE3\x80\x8D\xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", "5"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RUN r = Start(g, argv, g.root);
    EXPECT_EQ(r.nCode, c.code) << r.strStderr;
    EXPECT_TRUE(plat::IsValidUtf8(r.strStderr)) << r.strStderr;
    EXPECT_NE(r.strStderr.find(c.said), std::string::npos) << r.strStderr;
  }
}

// A headless start sets SDL's drivers in its environment; the probe stops the run when the
// environment changes while another thread may read it (the font lookup starts one early).
TEST(CommandLineTest, AHeadlessStartChangesItsEnvironmentBeforeAnyThreadStarts) {
  GameFolder g("environment");
  const fs::path err = g.root / "stderr.txt";
  const int code =
      kxtest::Wait(kxtest::Spawn({KX_SHELL_PROBE, "--", "--headless", "--frames", "5", "--game", g.game.string()},
                                 {{"XDG_RUNTIME_DIR", g.runtime.string()}}, g.root, err));
  EXPECT_EQ(code, 0) << kxtest::ReadFile(err);
}

}  // namespace command_line_test
}  // namespace
