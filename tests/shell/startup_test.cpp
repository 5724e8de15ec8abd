// The start-up sequence as a user meets it: every file it reads, missing, damaged or too new, stops
// the program with its message and writes nothing; the stage named at start is played at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "../support/ended_process.h"
#include "../support/test_world.h"
#include "game_builder.h"
#include "gamedata/system_data.h"
#include "platform/png_io.h"
#include "process_util.h"

namespace {
namespace startup_test {

using kxtest::GameFolder;
namespace fs = std::filesystem;

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const GameFolder& g) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(g.game))
    if (e.is_regular_file()) files[fs::relative(e.path(), g.game).string()] = kxtest::ReadFile(e.path());
  return files;
}

struct RUN {
  int nCode = -1;
  std::string strReport;
  std::string strBoxes;   // one line per box: type|caption|text
  std::string strStderr;  // UTF-8
};

RUN Start(const GameFolder& g, std::vector<std::string> program, int frames = 10) {
  const auto boxes = g.root / "boxes.txt", err = g.root / "stderr.txt";
  std::vector<std::string> argv = {KX_SHELL_PROBE,         "--boxes", boxes.string(), "--", "--headless", "--frames",
                                   std::to_string(frames), "--game",  g.game.string()};
  argv.insert(argv.end(), program.begin(), program.end());
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root, err));
  r.strReport = g.Read("Report_Game.txt");
  r.strBoxes = kxtest::ReadFile(boxes);
  r.strStderr = kxtest::ReadFile(err);
  return r;
}

const char kStartStopped[] = "kestrix: the start-up stopped: ";

// The colour of the scene on the screenshot, near the top-left corner (clear of captions and menus):
// the title shows its picture, the play scene the strip of its status bar.
std::uint32_t ScreenColour(const fs::path& png) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (!plat::ReadPng(png.string(), pixels, w, h) || pixels.size() < static_cast<std::size_t>(10 * w + 10)) return 0;
  return pixels[static_cast<std::size_t>(10 * w + 10)] & 0xFFFFFF;
}
constexpr std::uint32_t kTitleColour = 0x080818;  // the built folder's title picture at (10, 10)
constexpr std::uint32_t kPlayColour = 0x182848;   // the built folder's status bar strip

enum Damage { MISSING, TRUNCATED, TOO_NEW };

void DamageFile(const GameFolder& g, const std::string& rel, Damage how) {
  std::string bytes = g.Read(rel);
  switch (how) {
    case MISSING: fs::remove(g.game / rel); return;
    case TRUNCATED: bytes.resize(bytes.size() / 2); break;
    // Data version 2000: written by a newer program than this one.
    case TOO_NEW: bytes.replace(0, 4, std::string("\xD0\x07\x00\x00", 4)); break;
  }
  g.Write(rel, bytes);
}

const std::string kReadFailed = " \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s";  // の読み込みに失敗
const std::string kTooNew = "\x8F\xE3\x88\xCA\x82\xCC\x83o\x81[\x83W\x83\x87\x83\x93";  // 上位のバージョン
const std::string kDatabaseFailed =
    "\x83"
    "f\x81[\x83^\x83x\x81[\x83X\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s";  // データベースの読み込みに失敗
const std::string kLoadFailed = " \x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x81I";  // のロードに失敗！

struct FailCase {
  const char* file;
  Damage how;
  std::vector<std::string> texts;  // each in a box, and in the report too unless boxOnly
  bool boxOnly = false;
};

std::string Db(const char* name) { return std::string("data/database/") + name + ".dat"; }
std::string DbGame(const char* name) { return std::string("data\\database\\") + name + ".dat"; }

std::vector<FailCase> FailCases() {
  std::vector<FailCase> cases;
  for (const char* n : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect", "ScrEffect",
                        "Picture", "Sound", "Bgm"}) {
    const std::string file = Db(n);
    static std::vector<std::string> keep;  // the table holds pointers into these
    keep.push_back(file);
    cases.push_back({keep.back().c_str(), MISSING, {DbGame(n) + kReadFailed, kDatabaseFailed}});
    cases.push_back({keep.back().c_str(), TRUNCATED, {DbGame(n) + kReadFailed, kDatabaseFailed}});
    cases.push_back({keep.back().c_str(), TOO_NEW, {DbGame(n) + kReadFailed, kTooNew, kDatabaseFailed}});
  }
  for (Damage how : {MISSING, TRUNCATED, TOO_NEW}) {
    cases.push_back({"data/System.dat", how, {"data\\System.dat" + kReadFailed}});
    cases.push_back({"data/WorldMap.dat", how, {"data\\WorldMap.dat" + kLoadFailed}});
    cases.push_back({"data/CommonPalette.cplt4", how, {"data\\CommonPalette.cplt4" + kLoadFailed}});
  }
  // The pictures start-up loads itself: the palette, and the three system pictures.
  cases.push_back({"bmp/plt/Palette.bmp", MISSING, {"bmp\\plt\\Palette.bmp"}});
  cases.push_back({"bmp/plt/Palette.bmp", TRUNCATED, {"bmp\\plt\\Palette.bmp"}});
  for (const char* pic : {"bmp/Debug.bmp", "bmp/Symbol.bmp"}) {
    std::string game = pic;
    game.replace(3, 1, "\\");
    static std::vector<std::string> keep;
    keep.push_back(game);
    // The graphics layer's own message, a box.
    cases.push_back({pic, MISSING, {keep.back() + kReadFailed}, true});
    cases.push_back({pic, TRUNCATED, {keep.back() + kReadFailed}, true});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<FailCase>& info) {
  std::string n = info.param.file;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n + (info.param.how == MISSING ? "_missing" : info.param.how == TRUNCATED ? "_damaged" : "_too_new");
}

class StartupFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(StartupFailureTest, StopsWithItsMessageAndWritesNothing) {
  const FailCase& c = GetParam();
  GameFolder g("fail");
  DamageFile(g, c.file, c.how);
  auto before = Snapshot(g);
  const RUN r = Start(g, {});
  // A start that stops fails, and says why on stderr too.
  EXPECT_EQ(r.nCode, 1);
  EXPECT_NE(r.strStderr.find(kStartStopped), std::string::npos) << r.strStderr;
  for (const std::string& text : c.texts) {
    if (!c.boxOnly) {
      EXPECT_NE(r.strReport.find(text), std::string::npos) << text << "\nreport:\n" << r.strReport;
    }
    EXPECT_NE(r.strBoxes.find(text), std::string::npos) << text << "\nboxes:\n" << r.strBoxes;
  }
  // The report is the one file a failed start leaves; nothing else is written or changed.
  auto after = Snapshot(g);
  after.erase("Report_Game.txt");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, StartupFailureTest, ::testing::ValuesIn(FailCases()), CaseName);

TEST(StartupTest, ABuiltFolderReachesTheTitleAndClosesSavingTheLists) {
  GameFolder g("title");
  const fs::path shot = g.root / "shot.png";
  const RUN r = Start(g, {"--screenshot", shot.string()}, 60);
  ASSERT_EQ(r.nCode, 0) << r.strReport;
  EXPECT_EQ(r.strBoxes, "");
  for (const char* line : {"\r\nVSync : 1\r\n", "\r\nRefreshRate : 60\r\n"})
    EXPECT_NE(r.strReport.find(line), std::string::npos) << r.strReport;
  EXPECT_EQ(ScreenColour(shot), kTitleColour);
  EXPECT_TRUE(g.Exists("user_data/Replay.dat"));
  EXPECT_TRUE(g.Exists("user_data/Free.dat"));
}

// What writes cut off by a kill left behind (a save's, the report's in the game folder itself) goes at
// the next start, once the process that wrote it has ended; a process that runs keeps its own. A list
// file a newer version wrote is read by nothing and written over by nothing.
TEST(StartupTest, StartRemovesStaleTemporariesAndKeepsListFilesOfNewerVersions) {
  GameFolder g("leftovers");
  fs::create_directories(g.game / "user_data/rpl4");
  const std::string ended = std::to_string(EndedProcessId()), running = std::to_string(getpid());
  const std::string stale[] = {".kxtmp-" + ended + "-0", "user_data/.kxtmp-" + ended + "-0",
                               "user_data/rpl4/.kxtmp-" + ended + "-1"};
  const std::string kept[] = {".kxtmp-" + running + "-0", "user_data/.kxtmp-" + running + "-1"};
  for (const std::string& file : stale) g.Write(file, "half");
  for (const std::string& file : kept) g.Write(file, "half");
  const std::string newer = std::string("\xD0\x07\x00\x00", 4) + "from a newer version";
  g.Write("user_data/Free.dat", newer);
  const RUN r = Start(g, {});
  ASSERT_EQ(r.nCode, 0) << r.strStderr;
  for (const std::string& file : stale) EXPECT_FALSE(g.Exists(file)) << file;
  for (const std::string& file : kept) EXPECT_TRUE(g.Exists(file)) << file;
  EXPECT_EQ(g.Read("user_data/Free.dat"), newer);
  EXPECT_TRUE(g.Exists("user_data/Replay.dat"));
  EXPECT_NE(r.strReport.find("user_data\\Free.dat: written by a newer version"), std::string::npos) << r.strReport;
}

// A user file that is damaged is read as its defaults, which the next save writes over it: the report
// says so for each of them, the options as the two lists. A version word that no player writes (a file
// of 0xFF bytes) is damage too, not a newer version's file.
TEST(StartupTest, DamagedUserFilesAreReportedWhenTheirDefaultsTakeTheirPlace) {
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut short", std::string("\xE4\x03\x00\x00\x01\x00", 6)},  // the version word, two bytes of a member
      {"0xFF bytes", std::string(64, '\xFF')},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    GameFolder g("damaged_user_files");
    const char* const files[] = {"Option.dat", "Free.dat", "Replay.dat"};
    for (const char* f : files) g.Write(std::string("user_data/") + f, d.bytes);
    const RUN r = Start(g, {});
    EXPECT_EQ(r.nCode, 0) << r.strStderr;
    for (const char* f : files)
      EXPECT_NE(r.strReport.find(std::string("\r\nuser_data\\") + f + ": damaged; the defaults take its place\r\n"),
                std::string::npos)
          << f << "\n"
          << r.strReport;
    EXPECT_EQ(r.strReport.find("newer version"), std::string::npos) << r.strReport;
  }
}

// A folder inside the game folder that is a symbolic link leads out of it: the player writes nothing
// through it, neither saves nor folders, and removes no stale temporary behind it; the report names the
// link once. Saves it refuses fail the run as saves that cannot be written do.
TEST(StartupTest, NothingIsWrittenThroughALinkedFolderInsideTheGameFolder) {
  struct Case {
    const char* linked;    // host path in the game folder
    const char* reported;  // the report's form
    int code;
    std::vector<std::string> refused;  // saves of the close that were not written
  };
  const Case cases[] = {
      {"user_data/story", "user_data\\story", 0, {}},
      {"user_data", "user_data", 3, {"user_data\\Replay.dat", "user_data\\Free.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linked);
    GameFolder g("linked_folder");
    const fs::path outside = g.root / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / ".kxtmp-99999-0") << "another run's";
    fs::remove_all(g.game / c.linked);
    fs::create_directory_symlink(outside, g.game / c.linked);
    const RUN r = Start(g, {});
    EXPECT_EQ(r.nCode, c.code) << r.strStderr;
    const std::string line = std::string(c.reported) +
                             ": a symbolic link to a folder; the player writes nothing through it\r\n";
    const std::size_t at = r.strReport.find("\r\n" + line);
    EXPECT_NE(at, std::string::npos) << r.strReport;
    EXPECT_EQ(r.strReport.find(line, at + 2 + line.size()), std::string::npos) << "once\n" << r.strReport;
    for (const std::string& save : c.refused)
      EXPECT_NE(r.strReport.find("\r\n" + save + ": cannot write\r\n"), std::string::npos) << save << "\n"
                                                                                           << r.strReport;
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(outside)) there.push_back(e.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{".kxtmp-99999-0"});
  }
}

// The report is the run's record of what went wrong: one that cannot be written whole (here a file
// size limit stops it after its first lines) fails the run, and stderr says so and gives the lines the
// report misses.
TEST(StartupTest, AReportThatCannotBeWrittenWholeFailsTheRun) {
  GameFolder g("report_lost");
  const fs::path err = g.root / "stderr.txt", status = g.root / "status";
  // A write past the limit fails (EFBIG) once SIGXFSZ, which would end the program, is ignored. Only
  // the program has the limit: its stderr goes through a pipe, and its status into a file of 2 bytes.
  const std::string limited =
      "trap '' XFSZ; (ulimit -f 1; \"$0\" --headless --frames 10 --game \"$1\"; echo $? >\"$2\") "
      "2>&1 >/dev/null | cat >&2";
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({"/bin/sh", "-c", limited, KX_KESTRIX, g.game.string(), status.string()},
                                       g.Env(), g.root, err)),
            0);
  const std::string said = kxtest::ReadFile(err);
  EXPECT_EQ(kxtest::ReadFile(status), "1\n") << said;
  EXPECT_LE(g.Read("Report_Game.txt").size(), 512u);
  EXPECT_NE(said.find("kestrix: cannot write the report Report_Game.txt: "), std::string::npos) << said;
  // The start's last line, well past the limit.
  EXPECT_NE(said.find("kestrix: report: DSInit Err\n"), std::string::npos) << said;
}

// A report its user made read-only is kept byte for byte, as any file the player may not write is:
// the run goes on with the report's lines on stderr, and its status says that lines were lost. A
// run that also ends with a failed save still ends with the report's status.
TEST(StartupTest, AReadOnlyReportIsKeptAndItsLinesGoToStderr) {
  for (const bool saveFails : {false, true}) {
    SCOPED_TRACE(saveFails ? "a save fails too" : "the saves are written");
    GameFolder g("report_read_only");
    const std::string before = "the last run's report\r\n";
    g.Write("Report_Game.txt", before);
    ASSERT_EQ(::chmod((g.game / "Report_Game.txt").c_str(), 0444), 0);
    // A folder at the name of a list file that the close writes.
    if (saveFails) fs::create_directories(g.game / "user_data" / "Free.dat");
    const RUN r = Start(g, {});
    EXPECT_EQ(r.nCode, 1) << r.strStderr;
    EXPECT_EQ(r.strReport, before);
    EXPECT_EQ(fs::status(g.game / "Report_Game.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string lost =
        "kestrix: cannot write the report Report_Game.txt: it is read-only; its lines follow here\n";
    const std::size_t at = r.strStderr.find(lost);
    EXPECT_NE(at, std::string::npos) << r.strStderr;
    EXPECT_EQ(r.strStderr.find(lost, at + 1), std::string::npos) << "once\n" << r.strStderr;
    EXPECT_NE(r.strStderr.find("kestrix: report: App : ver 996\n"), std::string::npos) << r.strStderr;
    EXPECT_EQ(r.strStderr.find("kestrix: report: user_data\\Free.dat: cannot write\n") != std::string::npos, saveFails)
        << r.strStderr;
  }
}

// The run itself went well, but the output the command line asked for was not made.
// The System record's palette cycling: at 8 bits the title's colours move every sixth frame when the
// game switches it on, and stand still when it does not.
TEST(StartupTest, TheSystemRecordSwitchesThe8BitPaletteCycle) {
  for (const int cycle : {1, 0}) {
    SCOPED_TRACE(cycle ? "cycling" : "still");
    GameFolder g("palette_cycle");
    {
      cTestWorld world;
      cSystemData system;
      ASSERT_TRUE(system.LoadFromHostFile((g.game / "data" / "System.dat").string()));
      system.m_bFullColour = 0;
      system.m_bPaletteCycle = cycle;
      ASSERT_TRUE(system.SaveToHostFile((g.game / "data" / "System.dat").string()));
    }
    g.Write("System.ini", "Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nVSync=0\r\nShowFps=0\r\nExit\r\n");
    fs::create_directories(g.game / "bmp" / "hbt");
    g.Write("bmp/hbt/hbt00.dat", std::string(65536, '\0'));
    // A title of the four entries of the first cycling group, in stripes.
    std::vector<std::uint8_t> stripes(640 * 480);
    for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<std::uint8_t>(208 + (i % 640) / 160);
    const std::vector<std::uint8_t> title = kxbuild::MakeBmp8(640, 480, kxbuild::DemoColors(), stripes);
    g.Write("bmp/Title.bmp", std::string(title.begin(), title.end()));
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
      // Six frames apart, both well after the title's fade-in.
      const fs::path shot = g.root / ("shot" + std::to_string(i) + ".png");
      const RUN r = Start(g, {"--screenshot", shot.string()}, 60 + 6 * i);
      ASSERT_EQ(r.nCode, 0) << r.strReport << r.strBoxes;
      shots[i] = kxtest::ReadFile(shot);
    }
    EXPECT_EQ(shots[0] != shots[1], cycle == 1);
  }
}

TEST(StartupTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  GameFolder g("noshot");
  // Its folder is there, but a FIFO holds the name.
  ASSERT_EQ(::mkfifo((g.root / "shot.png").c_str(), 0600), 0);
  const RUN r = Start(g, {"--screenshot", (g.root / "shot.png").string()});
  EXPECT_EQ(r.nCode, 1);
  EXPECT_NE(r.strStderr.find("kestrix: cannot write the screenshot"), std::string::npos) << r.strStderr;
}

// The report starts as a new file that takes the name: one hard-linked there from outside the game
// folder keeps its bytes.
TEST(StartupTest, TheReportIsANewFileAndAFileLinkedAtItsNameKeepsItsBytes) {
  GameFolder g("report_link");
  const fs::path outside = g.root / "outside.txt";
  std::ofstream(outside) << "kept\n";
  fs::remove(g.game / "Report_Game.txt");
  fs::create_hard_link(outside, g.game / "Report_Game.txt");
  const RUN r = Start(g, {});
  EXPECT_EQ(r.nCode, 0) << r.strStderr;
  EXPECT_EQ(kxtest::ReadFile(outside), "kept\n");
  EXPECT_EQ(r.strReport.rfind("App : ver 996\r\n", 0), 0u) << r.strReport;
}

// A picture the title shows that cannot be read closes the program with the picture's box; the run
// fails and says so on stderr and in the report.
TEST(StartupTest, ATitlePictureThatCannotBeReadFailsTheRun) {
  GameFolder g("title_picture");
  DamageFile(g, "bmp/Title.bmp", TRUNCATED);
  const RUN r = Start(g, {}, 30);
  EXPECT_EQ(r.nCode, 1);
  EXPECT_NE(r.strStderr.find("kestrix: the run stopped"), std::string::npos) << r.strStderr;
  EXPECT_NE(r.strReport.find("LoadImage Err bmp\\Title.bmp"), std::string::npos) << r.strReport;
  EXPECT_NE(r.strReport.find("\r\nRun stopped"), std::string::npos) << r.strReport;
}

// The trace goes only into a regular file: a FIFO named for it is refused at once, as --input refuses
// one, instead of holding the start up until something reads it.
TEST(StartupTest, ATraceThatIsNotARegularFileIsRefusedAtOnce) {
  GameFolder g("trace_fifo");
  const fs::path fifo = g.root / "trace.jsonl", err = g.root / "stderr.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int code = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--frames", "5", "--game", g.game.string(),
                                               "--trace", fifo.string()},
                                              g.Env(), g.root, err),
                                std::chrono::seconds(20));
  EXPECT_EQ(code, 2);
  EXPECT_NE(kxtest::ReadFile(err).find("cannot write the trace " + fifo.string() + ": it is not a regular file"),
            std::string::npos)
      << kxtest::ReadFile(err);
}

// A stage named at start that cannot be loaded stops the start; the report says why, not only that
// it stopped: a name with no stage file behind it (a folder), a stage file that is a FIFO, a damaged
// one.
TEST(StartupTest, AStageNamedAtStartThatCannotBeLoadedIsReportedWithItsReason) {
  struct Case {
    const char* what;
    const char* freeStage;
    std::function<void(const GameFolder&)> make;
    std::string line;
  };
  const Case cases[] = {
      {"folder", "data\\stg4", [](const GameFolder&) {}, "data\\stg4: no numbered stage file found"},
      {"FIFO", "data\\stg4\\Pipe.stg4",
       [](const GameFolder& g) { ASSERT_EQ(::mkfifo((g.game / "data/stg4/Pipe.stg4_001").c_str(), 0600), 0); },
       "data\\stg4\\Pipe.stg4_001: cannot open"},
      {"damaged", "data\\stg4\\Bad.stg4",
       [](const GameFolder& g) {
         const std::string whole = g.Read("data/stg4/Stage1.stg4_001");
         g.Write("data/stg4/Bad.stg4_001", whole.substr(0, 40) + whole.substr(whole.size() - 4));
       },
       "data\\stg4\\Bad.stg4_001: damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder g(std::string("stage_fail_") + c.what);
    c.make(g);
    g.Write("System.ini",
            std::string("Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nFreeStage=") + c.freeStage + "\r\nExit\r\n");
    const RUN r = Start(g, {}, 30);
    EXPECT_EQ(r.nCode, 1);
    EXPECT_NE(r.strReport.find(c.line), std::string::npos) << r.strReport;
  }
}

TEST(StartupTest, AnUnreadableSystemIniFallsBackToTheGameSettings) {
  GameFolder g("noini");
  fs::remove(g.game / "System.ini");
  const RUN r = Start(g, {});
  EXPECT_EQ(r.nCode, 0);
  EXPECT_NE(r.strBoxes.find("System.ini" + kReadFailed), std::string::npos) << r.strBoxes;
  // The game's own settings leave the back end to the user; the start-up dialog, cancelled by the
  // scripted host, ends the start quietly before the graphics start.
  EXPECT_EQ(r.strReport.find("VSync : "), std::string::npos) << r.strReport;
  EXPECT_FALSE(g.Exists("user_data/Replay.dat"));
}

// A stage named at start is played at once: by FreeStage, or by the command line in test play. A
// name with no file behind it leads to the title with a report line.
struct DirectCase {
  const char* name;
  std::string ini;
  std::vector<std::string> args;
  std::uint32_t colour;
  bool missingLine;
  int code = 0;  // test play of a stage that is not there shows the title, and the run fails
};

class DirectStartTest : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectStartTest, StartsTheNamedStage) {
  const DirectCase& c = GetParam();
  GameFolder g(c.name);
  // The newest numbered file is the one played.
  fs::copy_file(g.game / "data/stg4/Stage1.stg4_001", g.game / "data/stg4/Stage1.stg4_010");
  if (!c.ini.empty()) g.Write("System.ini", "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\n" + c.ini + "Exit\r\n");
  const fs::path shot = g.root / "shot.png";
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--screenshot", shot.string()});
  const RUN r = Start(g, args, 30);
  ASSERT_EQ(r.nCode, c.code) << r.strReport << r.strBoxes << r.strStderr;
  EXPECT_EQ(r.strStderr.find("None.stg4") != std::string::npos, c.code != 0) << r.strStderr;
  EXPECT_EQ(ScreenColour(shot), c.colour);
  // 「…」の読み込みに失敗しました！
  const bool line = r.strReport.find("\x81v\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD") != std::string::npos;
  EXPECT_EQ(line, c.missingLine) << r.strReport;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectStartTest,
    ::testing::Values(
        DirectCase{"free_stage", "FreeStage=data\\stg4\\Stage1.stg4\r\n", {}, kPlayColour, false},
        DirectCase{"free_missing", "FreeStage=data\\stg4\\None.stg4\r\n", {}, kTitleColour, true},
        DirectCase{"test_play", "", {"--test-play", "data\\stg4\\Stage1.stg4"}, kPlayColour, false},
        // A path typed in the folder above the game's, as every program on the command line.
        DirectCase{"test_play_typed", "", {"--test-play", "game/data/stg4/Stage1.stg4"}, kPlayColour, false},
        DirectCase{"test_play_missing", "", {"--test-play", "data\\stg4\\None.stg4"}, kTitleColour, true, 1}),
    [](const ::testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

// A stage file named as a stage select's first part ("-1") is still played on its own when named at
// start: start-up leaves the progress's stage-select flag 0 (checked before any frame runs), so its
// clear leads to no second part.
// The stage keeps the game's own name for it however the command line named the file: in the editor's
// form, from the folder the program started in, or whole.
TEST(DirectStartPartTest, AFirstPartNamedAtStartIsPlayedAlone) {
  GameFolder g("direct_part");
  fs::copy_file(g.game / "data/stg4/Stage1.stg4_001", g.game / "data/stg4/Part-1.stg4_001");
  fs::copy_file(g.game / "data/stg4/Stage1.stg4_001", g.game / "data/stg4/Part-2.stg4_001");
  const auto progress = g.root / "progress.txt";
  for (const std::string& named : {std::string("data\\stg4\\Part-1.stg4"), std::string("game/data/stg4/Part-1.stg4"),
                                   (g.game / "data/stg4/Part-1.stg4").string()}) {
    SCOPED_TRACE(named);
    const int code = kxtest::Wait(kxtest::Spawn({KX_SHELL_PROBE, "--progress", progress.string(), "--", "--headless",
                                                 "--frames", "0", "--game", g.game.string(), "--test-play", named},
                                                g.Env(), g.root));
    ASSERT_EQ(code, 0);
    EXPECT_EQ(kxtest::ReadFile(progress), "m_strStage data\\stg4\\Part.\nm_bSpecialEntry 0\n");
  }
}

}  // namespace startup_test
}  // namespace
