// The title's replay entry and the replay save keys ask the window thread through flags: a worker
// raises its request and sleeps until the idle window thread has run the dialog and the load.
#include <atomic>

#include "app/app_state.h"
#include "app/thread.h"
#include "gamedata/game_records.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"
#include "shell/main_window.h"
#include "../ui/dialog_fixture.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "platform/file_io.h"
#include "ui/dialog_replay_save.h"

namespace {

std::atomic<int> gResult{-1};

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
    bDialogDone = 1;
    gResult = -1;
  }
  void TearDown() override {
    if (hWndMain.load()) plat::DestroyMainWindow(hWndMain.load());
    plat::Msg m;
    while (plat::PeekMessage(m, true) && m.message != WM_QUIT) {}
    // The stage path outlives the test world's reset of the stage record: left set, it names the
    // replay the next test's save dialog proposes, in a folder that is gone with this test's.
    GameRecords().recStageFile.m_strPath.clear();
    DialogTest::TearDown();
  }

  // Runs job on the game thread and serves the window thread's side (messages, then the request
  // poll) until the job has returned.
  void RunOnGameThread(unsigned (*job)(void*)) {
    ASSERT_TRUE(thGame.Create(job, nullptr));
    while (gResult.load() < 0) {
      plat::PumpOnce();
      wnd.PollDialogRequests();
      plat::Sleep(1);
    }
    thGame.Wait();
    plat::PumpOnce();  // what the request posted (a close) is served too
  }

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
    std::filesystem::create_directories("user_data/rpl4");
    EXPECT_EQ(r.SaveFile(path, stage, settings, save), 1);
    return path;
  }

  static unsigned LoadJob(void*) {
    gResult = RequestLoadReplay();
    return 0;
  }

  cMainWindow wnd;
  int closes = 0;
};

TEST_F(ReplayRequestTest, AChosenReplayIsLoadedAndReportedChosen) {
  const std::string path = WriteReplay();
  host.QueueFile(path);
  RunOnGameThread(LoadJob);
  EXPECT_EQ(gResult.load(), 1);
  // The request was taken and answered; the dialog asked for replay files.
  EXPECT_EQ(bReqLoadReplay.load(), 0);
  EXPECT_EQ(bDialogDone.load(), 1);
  EXPECT_EQ(bDialogChosen.load(), 1);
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
  RunOnGameThread(LoadJob);
  EXPECT_EQ(gResult.load(), 0);
  EXPECT_EQ(bDialogDone.load(), 1);
  EXPECT_EQ(bDialogChosen.load(), 0);
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 7);
  EXPECT_EQ(bQuit.load(), 0);
  EXPECT_EQ(closes, 0);

  // A chosen file that cannot be read ends the program, after saying so.
  host.Clear();
  host.QueueFile("user_data\\rpl4\\missing.rpl4_996");
  gResult = -1;
  RunOnGameThread(LoadJob);
  EXPECT_EQ(gResult.load(), 1);
  EXPECT_EQ(bQuit.load(), 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(host.Calls().empty());
}

TEST_F(ReplayRequestTest, SaveRequestsOfBothDialogsComplete) {
  RunOnGameThread([](void*) -> unsigned {
    RequestReplaySave(1, 1);
    RequestReplaySave(0, 0);
    gResult = 1;
    return 0;
  });
  EXPECT_EQ(nReqSaveReplayWhich.load(), 1);
  EXPECT_EQ(bReqSaveReplay.load(), 0);
  EXPECT_EQ(bDialogDone.load(), 1);
  EXPECT_EQ(bReplaySaveDone.load(), 1);
}

TEST_F(ReplayRequestTest, AChosenSaveNameWritesThePreviousPlaysReplay) {
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  GameRecords().recReplayPrev.Reset();
  GameRecords().recReplayPrev.m_nSeed = 99;
  std::filesystem::create_directories("user_data/rpl4");
  host.QueueFile("user_data\\rpl4\\prev.rpl4_996");
  RunOnGameThread([](void*) -> unsigned {
    RequestReplaySave(1, 1);
    gResult = 1;
    return 0;
  });
  EXPECT_EQ(bDialogChosen.load(), 1);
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
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  GameRecords().recReplay.Reset();
  GameRecords().recReplay.m_nSeed = 77;
  host.QueueFile(path);
  RunOnGameThread([](void*) -> unsigned {
    RequestReplaySave(0, 1);
    gResult = 1;
    return 0;
  });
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
// and the report names the file, and the game goes on with its own saves still to come.
TEST_F(ReplayRequestTest, AReplaySaveThatCannotBeWrittenIsReportedAndPlayGoesOn) {
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  std::filesystem::create_directories("user_data/rpl4");
  for (int fileDialog : {1, 0}) {
    host.Clear();
    ForgetFailedSaves();
    if (fileDialog) host.QueueFile("user_data\\rpl4\\new.rpl4_996");
    else host.QueueDialog({DLGACTION::Press(IDC_REPLAY_NOTCLEARED)});
    static int gFileDialog;
    gFileDialog = fileDialog;
    gResult = -1;
    plat::SetWriteFaultForTest(plat::WriteFault::Sync);
    RunOnGameThread([](void*) -> unsigned {
      RequestReplaySave(0, gFileDialog);
      gResult = 1;
      return 0;
    });
    plat::SetWriteFaultForTest(plat::WriteFault::None);
    EXPECT_EQ(bQuit.load(), 0) << fileDialog;
    EXPECT_EQ(closes, 0) << fileDialog;
    EXPECT_TRUE(AnySaveFailed()) << fileDialog;
    ASSERT_EQ(host.Calls().size(), 1u) << fileDialog;
    EXPECT_NE(host.Calls()[0].strText.find("rpl4_996: cannot write"), std::string::npos) << host.Calls()[0].strText;
    EXPECT_TRUE(std::filesystem::is_empty("user_data/rpl4")) << fileDialog;
  }
}

TEST_F(ReplayRequestTest, WithoutAWindowNothingWaits) {
  plat::DestroyMainWindow(hWndMain.load());
  hWndMain = 0;
  EXPECT_EQ(RequestLoadReplay(), 0);
  EXPECT_EQ(bReqLoadReplay.load(), 0);
}

}  // namespace
