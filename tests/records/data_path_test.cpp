// The path tables, the folders of the data tree, the first-start copy of `default`, and the sweep of
// what interrupted saves left behind.
#include "records/data_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "../support/ended_process.h"
#include "../support/raw_bytes.h"
#include "app/message_box.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "records/record_file.h"

namespace fs = std::filesystem;

namespace {

TEST(DataPathTest, TablesHoldTheFixedPaths) {
  const std::pair<DATAPATHID, const char*> spots[] = {
      {DP_DATA, "data\\"},
      {DP_DEFAULT, "default\\"},
      {DP_COMMONPALETTE, "data\\CommonPalette.cplt4"},
      {DP_WORLDMAP, "data\\WorldMap.dat"},
      {DP_ANIMESET, "data\\database\\AnimeSet.dat"},
      {DP_DEFAULTANIME, "default\\database\\Anime.dat"},
      {DP_BGM, "data\\database\\Bgm.dat"},
      {DP_DEFAULTBGM, "default\\database\\Bgm.dat"},
      {DP_SYSTEM, "data\\System.dat"},
      {DP_NUMBEREDSTAGE, "data\\stg4\\c"},
      {DP_STORYSLOT, "user_data\\story\\Story"},
      {DP_CHALLENGE, "user_data\\challenge\\Challenge.dat"},
      {DP_FREE, "user_data\\Free.dat"},
      {DP_REPLAY, "user_data\\Replay.dat"},
      {DP_OPTION, "user_data\\Option.dat"},
      {DP_REPLAYFOLDER, "user_data\\rpl4\\"},
      {DP_KEYCONFIG, "user_data\\KeyConfig.dat"},
      {DP_WINDOW, "user_data\\Window.dat"},
  };
  for (auto [index, path] : spots) EXPECT_EQ(DataPath[index], path) << index;
  EXPECT_EQ(DataPath.size(), 56u);
  for (const std::string& p : DataPath) EXPECT_FALSE(p.empty());
  EXPECT_EQ(DataExt[1], "stg4");
  EXPECT_EQ(DataExt[4], "rkg");
}

// A game folder made current for the test, with `default` holding a small tree.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    fs::current_path(dir.Path());
  }
  void TearDown() override { fs::current_path(previous); }

  void MakeDefaultTree() {
    fs::create_directories("default/database");
    fs::create_directories("default/stg4/empty");
    RawBytes().I32(996).I32(0).WriteTo("default/database/Bgm.dat");
    RawBytes().Str("system").WriteTo("default/System.dat");
  }

  TempDir dir;
  fs::path previous;
};

TEST_F(GameFolderTest, FoldersAreMadeAndExistingOnesAreFine) {
  CreateDataFolders();
  CreateDataFolders();
  int count = 0;
  for (int i = 0; DataFolders[i]; ++i, ++count) {
    std::string host = DataFolders[i];
    std::replace(host.begin(), host.end(), '\\', '/');
    EXPECT_TRUE(fs::is_directory(host)) << host;
  }
  EXPECT_EQ(count, 22);
}

// What writes cut off by a kill left in the folders the player writes into (the game folder's own for
// the report, user_data and its folders) goes when its process has ended; nothing else does: not this
// run's own temporary files nor those of another process that runs, not look-alikes, not links,
// folders or files elsewhere.
TEST_F(GameFolderTest, StaleTemporariesOfEndedProcessesAreRemovedWhereThePlayerWrites) {
  CreateDataFolders();
  const std::string ended = std::to_string(EndedProcessId()), running = std::to_string(::getppid());
  const std::string own = ".kxtmp-" + std::to_string(::getpid()) + "-0";
  const std::vector<std::string> stale = {".kxtmp-" + ended + "-0", "user_data/.kxtmp-" + ended + "-0",
                                          "user_data/rpl4/.kxtmp-" + ended + "-31",
                                          "user_data/story/.kxtmp-" + ended + "-2", "user_data/.kxtmp-99999999-0"};
  const std::vector<std::string> kept = {own,
                                         "user_data/" + own,
                                         ".kxtmp-" + running + "-0",
                                         "user_data/.kxtmp-" + running + "-1",
                                         "user_data/.kxtmp-" + ended + "-",
                                         "user_data/.kxtmp-x-1",
                                         "user_data/.kxtmp-0-1",
                                         "user_data/Option.dat",
                                         "data/.kxtmp-" + ended + "-0",
                                         "user_data/free/kxtmp-3-3"};
  for (const auto& path : stale) RawBytes().I32(1).WriteTo(path);
  for (const auto& path : kept) RawBytes().I32(1).WriteTo(path);
  RawBytes().I32(1).WriteTo("outside");
  fs::create_symlink(fs::absolute("outside"), "user_data/.kxtmp-" + ended + "-7");
  fs::create_directory("user_data/.kxtmp-" + ended + "-8");

  EXPECT_EQ(RemoveStaleTemporaryFiles(), static_cast<int>(stale.size()));
  for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists("outside"));
  EXPECT_TRUE(fs::is_symlink("user_data/.kxtmp-" + ended + "-7"));
  EXPECT_TRUE(fs::is_directory("user_data/.kxtmp-" + ended + "-8"));
}

// A save of the player's never goes through a folder inside the game folder that is a symbolic link,
// whatever form its path takes: relative, absolute (as the replays' names are), through "..", or through
// a link outside the game folder that leads into it. The report names the link once, by its place in
// the game folder. A link outside the game folder is where its user put the path: a save through it is
// written.
TEST_F(GameFolderTest, NoSaveGoesThroughALinkedFolderWhateverFormItsPathTakes) {
  const fs::path root = fs::current_path();
  fs::create_directories("game/user_data");
  fs::create_directory_symlink(root / "game", "to_game");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink(root / "elsewhere", "to_elsewhere");
  fs::current_path("game");
  auto gamePath = [](fs::path p) {
    std::string s = p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
  };
  std::string absolute = "user_data\\rpl4\\a.rpl4_996";
  ASSERT_TRUE(MakeAbsolutePath(absolute));
  const std::string forms[] = {"user_data\\rpl4\\a.rpl4_996", absolute, "..\\game\\user_data\\rpl4\\a.rpl4_996",
                               gamePath(root / "to_game" / "user_data" / "rpl4" / "a.rpl4_996")};
  const std::string report = (root / "Report_Game.txt").string();
  auto write = [](const std::string& path) {
    RecordWriteFile file = CreateRecordFile(path);
    file->WriteInt32(7);
    return CloseRecordFile(file);
  };
  const struct {
    const char* linked;
    const char* reported;
  } links[] = {{"user_data", "user_data"}, {"user_data/rpl4", "user_data\\rpl4"}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.linked);
    const fs::path outside = root / "outside";
    fs::remove_all(outside);
    fs::remove_all("user_data");
    fs::create_directories(outside / "rpl4");
    if (std::string(l.linked) != "user_data") fs::create_directory("user_data");
    fs::create_directory_symlink(std::string(l.linked) == "user_data" ? outside : outside / "rpl4", l.linked);
    ForgetLinkedFolders();
    ASSERT_EQ(ReportOpen(report.c_str()), 1);
    for (const std::string& form : forms) EXPECT_EQ(write(form), 0) << form;
    EXPECT_TRUE(fs::is_empty(outside / "rpl4"));
    const std::vector<std::uint8_t> lines = RawBytes::ReadFile(report);
    EXPECT_EQ(std::string(lines.begin(), lines.end()),
              std::string(l.reported) + ": a symbolic link to a folder; the player writes nothing through it\r\n");
    ReportOpen("");
  }
  EXPECT_EQ(write(gamePath(root / "to_elsewhere" / "b.rpl4_996")), 1);
  EXPECT_TRUE(fs::exists(root / "elsewhere" / "b.rpl4_996"));
  ForgetLinkedFolders();
}

TEST_F(GameFolderTest, DefaultDataIsCopiedOnlyWhenMissingAndAccepted) {
  struct Case {
    const char* what;
    bool data, defaults;
    int answer;
    int wantResult;
    bool wantAsked, wantDataFile;
  };
  const Case cases[] = {
      {"data present, no default", true, false, IDYES, 1, false, false},
      {"both missing", false, false, IDYES, 0, false, false},
      {"user says no", false, true, IDNO, 0, true, false},
      {"user says yes", false, true, IDYES, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("data");
    fs::remove_all("default");
    if (c.data) fs::create_directory("data");
    if (c.defaults) MakeDefaultTree();
    cScriptedMessageBoxHost host;
    host.QueueAnswer(c.answer);
    SetMessageBoxHost(&host);
    EXPECT_EQ(CreateDefaultData(0), c.wantResult);
    SetMessageBoxHost(nullptr);
    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), c.wantAsked ? 1u : 0u);
    if (c.wantAsked) {
      EXPECT_EQ(calls[0].strText, kCreateDefaultDataText);
      EXPECT_EQ(calls[0].strCaption, kCreateDefaultDataCaption);
      EXPECT_EQ(calls[0].nType & MB_TYPEMASK, MB_YESNO);
    }
    EXPECT_EQ(fs::exists("data/database/Bgm.dat"), c.wantDataFile);
    EXPECT_FALSE(fs::exists(".data.copying"));
  }
}

TEST_F(GameFolderTest, CompleteCopyBecomesData) {
  MakeDefaultTree();
  ASSERT_TRUE(CopyFolderComplete(fs::absolute("default"), fs::absolute("data")));
  EXPECT_EQ(RawBytes::ReadFile("data/database/Bgm.dat"), RawBytes::ReadFile("default/database/Bgm.dat"));
  EXPECT_EQ(RawBytes::ReadFile("data/System.dat"), RawBytes::ReadFile("default/System.dat"));
  EXPECT_TRUE(fs::is_directory("data/stg4/empty"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);  // default, data
}

TEST_F(GameFolderTest, InterruptedCopyLeavesNoDataFolder) {
  MakeDefaultTree();
  // A leftover of a copy killed before, which must not survive either.
  fs::create_directories(".data.copying/stale");
  int copied = 0;
  auto failSecond = [&](const fs::path& from, const fs::path& to) {
    if (++copied == 2) return false;
    return fs::copy_file(from, to);
  };
  EXPECT_FALSE(CopyFolderComplete(fs::absolute("default"), fs::absolute("data"), failSecond));
  EXPECT_EQ(copied, 2);
  EXPECT_FALSE(fs::exists("data"));
  EXPECT_FALSE(fs::exists(".data.copying"));
}

}  // namespace
