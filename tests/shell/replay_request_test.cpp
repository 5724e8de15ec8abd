// The window requests of a worker: the title's replay entry and the replay save keys ask the window
// thread with one typed request and wait, blocked in the send, until its dialog and what the answer
// asks for are done.
#include <atomic>
#include <filesystem>

#include "app/app_state.h"
#include "app/path_utils.h"
#include "app/thread.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "platform/file_io.h"
#include "scene/window_requests.h"
#include "shell/main_window.h"
#include "ui/dialog_replay_save.h"
#include "../ui/dialog_fixture.h"

namespace {

std::atomic<int> gResult{-1};
WINDOWREQUEST gRequest;

class ReplayRequestTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    plat::SetThreadsEnding(false);
    closes = 0;
    // The close a failed load asks for is counted, not run: it would end this test's threads.
    hWndMain = wnd.m_hWnd = plat::CreateMainWindow([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_CLOSE) return ++closes, 0;
      return wnd.WndProc(h, m, w, l);
    });
    gResult = -1;
    GameRecords().recSystem.m_bReplaySaveDialog = 0;
    std::filesystem::create_directories("user_data/rpl4");
  }
  void TearDown() override {
    plat::SetThreadsEnding(false);
    if (hWndMain.load()) plat::DestroyMainWindow(hWndMain.load());
    plat::Msg m;
    while (plat::PeekMessage(m, true) && m.message != WM_QUIT) {
    }
    // The stage path outlives the test world's reset of the stage record: left set, it names the
    // replay the next test's save dialog proposes, in a folder that is gone with this test's.
    GameRecords().recStageFile.m_strPath.clear();
    DialogTest::TearDown();
  }

  // Asks the window for gRequest from the game thread, serving the window thread's side until the
  // game thread has its reply; the reply is in gResult.
  void AskFromGameThread(WINDOWREQUEST request) {
    gRequest = request;
    gResult = -1;
    ASSERT_TRUE(thGame.Create(
        [](void*) -> unsigned {
          gResult = static_cast<int>(AskWindow(gRequest));
          return 0;
        },
        nullptr));
    while (gResult.load() < 0) {
      plat::PumpOnce();
      plat::Sleep(1);
    }
    thGame.Wait();
    plat::PumpOnce();  // what the request posted (a close) is served too
  }
  static int Reply(WINDOWREPLY r) { return static_cast<int>(r); }

  // A replay file of seed 4321 with two frames, in the replay folder.
  std::string WriteReplay() {
    cReplayData r;
    r.m_nSeed = 4321;
    const std::uint16_t words[2] = {3, 4};
    r.RecordFrame(words);
    r.RecordFrame(words);
    cStageData stage, settings;
    stage.m_strPath = "data\\stg4\\s.stg4_000";
    settings.m_nFps = 50;
    cSaveData save;
    const std::string path = "user_data\\rpl4\\a.rpl4_996";
    EXPECT_EQ(r.SaveFile(path, stage, settings, save), 1);
    return path;
  }

  cMainWindow wnd;
  int closes = 0;
};

TEST_F(ReplayRequestTest, AChosenReplayIsLoadedAndReportedChosen) {
  const std::string path = WriteReplay();
  host.QueueFile(path);
  AskFromGameThread({WINDOWTASK::ChooseAndLoadReplay});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Chosen));
  // The dialog asked for replay files.
  ASSERT_EQ(host.FileRequests().size(), 1u);
  EXPECT_EQ(host.FileRequests()[0].strPattern, "*.rpl4_*");
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 4321);
  EXPECT_EQ(GameRecords().recStage.m_nFps, 50);
  EXPECT_EQ(GameRecords().recStageFile.m_strPath, path);
  EXPECT_EQ(bQuit.load(), 0);
}

TEST_F(ReplayRequestTest, CancelledOrFailedLoads) {
  // Cancelled: nothing loaded, the program goes on.
  GameRecords().recReplay.m_nSeed = 7;
  AskFromGameThread({WINDOWTASK::ChooseAndLoadReplay});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Cancelled));
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 7);
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(closes, 0);

  // A chosen file that cannot be read is said in a box, and the title stays as when nothing was chosen.
  host.Clear();
  host.QueueFile("user_data\\rpl4\\missing.rpl4_996");
  AskFromGameThread({WINDOWTASK::ChooseAndLoadReplay});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Cancelled));
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 7);
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(closes, 0);
  ASSERT_EQ(host.Calls().size(), 1u);
  EXPECT_EQ(host.Calls()[0].strText, "user_data\\rpl4\\missing.rpl4_996: cannot open");

  // Once it is stopping, the window opens no dialog: the request is refused at once.
  bQuit = 1;
  host.Clear();
  AskFromGameThread({WINDOWTASK::ChooseAndLoadReplay});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Refused));
  EXPECT_TRUE(host.FileRequests().empty());
}

// One save request; the window asks as the System record says: the file chooser from the proposed
// name, or the replay-save dialog with its two names. Cancelled either way, nothing is written.
TEST_F(ReplayRequestTest, AReplaySaveAsksAsTheSystemRecordSays) {
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  for (int chooser : {1, 0}) {
    host.Clear();
    GameRecords().recSystem.m_bReplaySaveDialog = chooser;
    AskFromGameThread({WINDOWTASK::SaveReplay, 1});
    EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Cancelled)) << chooser;
    // One dialog either way: the chooser's host dialog, or the replay-save dialog.
    EXPECT_EQ(host.FileRequests().size(), chooser ? 1u : 0u);
    EXPECT_EQ(host.DialogCount(), 1);
    EXPECT_TRUE(std::filesystem::is_empty("user_data/rpl4"));
  }
  EXPECT_EQ(bQuit.load(), 0);
}

TEST_F(ReplayRequestTest, AChosenSaveNameWritesThePreviousPlaysReplay) {
  GameRecords().recSystem.m_bReplaySaveDialog = 1;
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  GameRecords().recReplayPrev.Reset();
  GameRecords().recReplayPrev.m_nSeed = 99;
  const std::uint16_t frame[2] = {0, 0};  // the keys save only a replay with a frame
  GameRecords().recReplayPrev.RecordFrame(frame);
  host.QueueFile("user_data\\rpl4\\prev.rpl4_996");
  AskFromGameThread({WINDOWTASK::SaveReplay, 1});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Chosen));
  EXPECT_EQ(bQuit.load(), 0);
  // The proposal came from the stage being played.
  ASSERT_EQ(host.FileRequests().size(), 1u);
  EXPECT_EQ(host.FileRequests()[0].bSave, 1);
  EXPECT_NE(host.FileRequests()[0].strPath.find("s.rpl4_996"), std::string::npos) << host.FileRequests()[0].strPath;
  cReplayData loaded;
  cStageData stage, settings;
  cSaveData save;
  ASSERT_EQ(loaded.LoadFile("user_data\\rpl4\\prev.rpl4_996", stage, settings, save), 1);
  EXPECT_EQ(loaded.m_nSeed, 99);
}

// The chooser asks before it gives a name that exists: its answer is the player's consent, so the
// older replay (read-only, as every finished replay) gives way to this play's, and play goes on.
TEST_F(ReplayRequestTest, AConfirmedOverwriteReplacesTheReplay) {
  const std::string path = WriteReplay();
  GameRecords().recSystem.m_bReplaySaveDialog = 1;
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  GameRecords().recReplay.Reset();
  GameRecords().recReplay.m_nSeed = 77;
  const std::uint16_t frame[2] = {0, 0};  // the keys save only a replay with a frame
  GameRecords().recReplay.RecordFrame(frame);
  host.QueueFile(path);
  AskFromGameThread({WINDOWTASK::SaveReplay, 0});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Chosen));
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(host.Calls().empty());
  cReplayData loaded;
  cStageData stage, settings;
  cSaveData save;
  ASSERT_EQ(loaded.LoadFile(path, stage, settings, save), 1);
  EXPECT_EQ(loaded.m_nSeed, 77);
  EXPECT_EQ(std::filesystem::status("user_data/rpl4/a.rpl4_996").permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

// A full disk (or a folder that refuses the file) loses the replay only: the player is told in a box
// and the report names the file, and the game goes on with its own saves still to come. The file is
// named as every failed save names its file, by its path in the game folder, however it was chosen;
// a file the chooser put outside the game folder keeps its full path.
TEST_F(ReplayRequestTest, AReplaySaveThatCannotBeWrittenIsReportedAndPlayGoesOn) {
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  std::string full = "user_data\\rpl4\\full.rpl4_996", outside = "..\\outside.rpl4_996";
  ASSERT_TRUE(MakeAbsolutePath(full) && MakeAbsolutePath(outside));
  const struct {
    const char* what;
    std::string chosen;  // the chooser's answer; empty: the save dialog
    std::string named;   // the name in the box and the report, up to its end
  } cases[] = {
      {"chooser", "user_data\\rpl4\\new.rpl4_996", "user_data\\rpl4\\new.rpl4_996"},
      {"chooser, a full path", full, "user_data\\rpl4\\full.rpl4_996"},
      {"chooser, outside the game folder", outside, outside},
      {"save dialog", "", "user_data\\rpl4\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.Clear();
    ForgetFailedSaves();
    GameRecords().recSystem.m_bReplaySaveDialog = c.chosen.empty() ? 0 : 1;
    if (!c.chosen.empty()) host.QueueFile(c.chosen);
    else host.QueueDialog({DLGACTION::Press(IDC_REPLAY_NOTCLEARED)});
    plat::SetWriteFaultForTest(plat::WriteFault::Sync);
    testing::internal::CaptureStderr();
    AskFromGameThread({WINDOWTASK::SaveReplay, 0});
    const std::string said = testing::internal::GetCapturedStderr();
    plat::SetWriteFaultForTest(plat::WriteFault::None);
    EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Chosen));
    EXPECT_EQ(bQuit.load(), 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(AnySaveFailed());
    ASSERT_EQ(host.Calls().size(), 1u);
    const std::string box = host.Calls()[0].strText;
    EXPECT_EQ(box.rfind(c.named, 0), 0u) << box;
    EXPECT_NE(box.find("rpl4_996: cannot write"), std::string::npos) << box;
    EXPECT_EQ(said, "kestrix: " + box + "\n");
    EXPECT_TRUE(std::filesystem::is_empty("user_data/rpl4"));
  }
}

// A requester never waits for a window that will not answer.
TEST_F(ReplayRequestTest, NoWindowOrAnEndingProgramRefusesAtOnce) {
  plat::SetThreadsEnding(true);
  AskFromGameThread({WINDOWTASK::ChooseAndLoadReplay});
  EXPECT_EQ(gResult.load(), Reply(WINDOWREPLY::Refused));
  EXPECT_TRUE(host.FileRequests().empty());
  plat::SetThreadsEnding(false);

  plat::DestroyMainWindow(hWndMain.load());
  hWndMain = 0;
  EXPECT_EQ(AskWindow({WINDOWTASK::ChooseAndLoadReplay}), WINDOWREPLY::Refused);
  EXPECT_TRUE(host.FileRequests().empty());
}

}  // namespace
