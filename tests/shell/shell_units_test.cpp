// Pure pieces of the shell: window scaling, the command line and the input script.
#include <gtest/gtest.h>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/report.h"
#include "audio/audio_state.h"
#include "platform/input_devices.h"
#include "app/input.h"
#include "gamedata/data_refs.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "records/window_data.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
#include "shell/input_script.h"
#include "shell/main_window.h"
#include "shell/start_options.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unistd.h>

#include "gfx/gfx_state.h"
#include "shell/shell_state.h"
#include "ui/dialog_host.h"

namespace {

TEST(ScaleTest, ScaledClientRectKeepsTheCentreAndStaysInTheWorkArea) {
  struct Case {
    const char* name;
    plat::Rect client, work;
    int scale;
    plat::Rect expect;
  };
  const plat::Rect fullHd{0, 0, 1920, 1040};
  const Case cases[] = {
      {"centre kept, top kept", {400, 50, 640, 480}, fullHd, 2, {80, 50, 1280, 960}},
      {"odd widths truncate", {401, 100, 641, 480}, fullHd, 1, {401, 100, 640, 480}},
      {"clamped at the left", {10, 50, 640, 480}, fullHd, 2, {0, 50, 1280, 960}},
      {"clamped at the right and bottom", {1200, 500, 640, 480}, fullHd, 2, {640, 80, 1280, 960}},
      {"larger than the area", {0, 0, 640, 480}, {0, 0, 1000, 700}, 2, {-280, -260, 1280, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::Rect r = ScaledClientRect(c.client, c.work, c.scale);
    EXPECT_EQ(r.x, c.expect.x);
    EXPECT_EQ(r.y, c.expect.y);
    EXPECT_EQ(r.w, c.expect.w);
    EXPECT_EQ(r.h, c.expect.h);
  }
  EXPECT_EQ(MaxScaleFor({0, 0, 1920, 1040}), 2);
  EXPECT_EQ(MaxScaleFor({0, 0, 600, 400}), 0);
  EXPECT_EQ(ClientScaleFor({0, 0, 1280, 900}), 1);
}

// A window whose geometry the procedure changes; the right button cycles the scale. A window manager's
// frame adds `frame` on each side (left, top, right, bottom).
class FakeWindow : public plat::WindowOps {
 public:
  plat::Rect ClientRect() override { return client; }
  void MoveTo(int x, int y) override { client.x = x, client.y = y; }
  plat::Rect OuterRect() override {
    // The size as a window system gives it, whatever size a case's file asked for.
    auto outer = [](int inner, int a, int b) {
      return static_cast<int>(std::min<long long>(INT_MAX, 0LL + inner + a + b));
    };
    return {client.x - frame[0], client.y - frame[1], outer(client.w, frame[0], frame[2]),
            outer(client.h, frame[1], frame[3])};
  }
  void MoveOuterTo(int x, int y) override { client.x = x + frame[0], client.y = y + frame[1]; }
  void SetClientSize(int w, int h) override { client.w = w, client.h = h; }
  bool IsMaximized() override { return maximized; }
  bool IsMinimized() override { return false; }
  void Restore() override { maximized = false, ++restores; }
  void Show(bool) override {}
  plat::Rect WorkArea() override { return {0, 0, 1920, 1040}; }
  plat::Rect DesktopArea() override { return {0, 0, 3840, 1080}; }  // two displays side by side
  void CenterOnDesktop() override {}
  void SetTitle(const std::string&) override {}
  void SetFullscreen(bool) override {}
  void SetSizingFrame(bool on) override { sizing = on; }
  plat::Rect client{100, 100, 640, 480};
  int frame[4] = {0, 0, 0, 0};
  bool maximized = false;
  bool sizing = false;
  int restores = 0;
};

TEST(ScaleTest, RightClickCyclesScalesAndScaleItemsRestoreFirst) {
  FakeWindow w;
  cMainWindow wnd;
  wnd.m_lpWindow = &w;
  wnd.WndProc(0, WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(w.client.w, 1280);
  wnd.WndProc(0, WM_RBUTTONDOWN, 0, 0);  // the largest scale goes back to 1
  EXPECT_EQ(w.client.w, 640);
  w.maximized = true;
  wnd.WndProc(0, WM_SYSCOMMAND, 2, 0);
  EXPECT_EQ(w.restores, 1);
  EXPECT_EQ(w.client.h, 960);
  wnd.WndProc(0, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  EXPECT_EQ(w.client.h, 960);
}

// A Direct3D-style window: the system menu gets the scale items, and Alt+Space opens it.
class SystemMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogHost(&host);
    wnd.bWindowed = 1;
    lpDTCon = &context;
    wnd.m_lpWindow = &w;
  }
  void TearDown() override {
    lpDTCon = nullptr;
    wnd.bWindowed = 1;
    SetDialogHost(nullptr);
  }
  cScriptedDialogHost host;
  DTCONTEXT context;
  FakeWindow w;
  cMainWindow wnd;
};

TEST_F(SystemMenuTest, AltSpaceListsTheScalesAndTheChosenOneSizesTheWindow) {
  wnd.WndProc(0, WM_MOVE, 0, 0);  // any message adds the items, once
  wnd.WndProc(0, WM_MOVE, 0, 0);
  // A 1920 x 1040 work area holds two scales.
  const std::vector<SYSMENUITEM>& items = wnd.SystemMenuItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].nID, 1);
  EXPECT_EQ(items[0].strText, "100% (640*480)");
  EXPECT_EQ(items[1].nID, 2);
  EXPECT_EQ(items[1].strText, "200% (1280*960)");
  EXPECT_EQ(items[2].nID, 0);
  host.QueueDialog({DLGACTION::Press(SystemMenuRowId(2))});
  wnd.WndProc(0, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  EXPECT_EQ(w.client.w, 1280);
  EXPECT_EQ(w.client.h, 960);
  // Escape, the window's close, or the other system keys leave the size alone.
  host.QueueDialog({DLGACTION::Key(VK_ESCAPE)});
  wnd.WndProc(0, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  host.QueueDialog({DLGACTION::Close()});
  wnd.WndProc(0, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  wnd.WndProc(0, WM_SYSCOMMAND, SC_KEYMENU, 'x');
  EXPECT_EQ(w.client.w, 1280);
  EXPECT_EQ(host.DialogCount(), 3);
}

TEST_F(SystemMenuTest, OtherBackEndsAndFullScreenHaveNoScaleMenu) {
  for (int d3d : {0, 1}) {
    cMainWindow other;
    other.m_lpWindow = &w;
    lpDTCon = d3d ? &context : nullptr;
    other.bWindowed = d3d ? 0 : 1;
    other.WndProc(0, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_TRUE(other.SystemMenuItems().empty()) << d3d;
  }
  EXPECT_EQ(host.DialogCount(), 0);
}

// Window.dat keeps the frame's place and the client area's size; the next start puts the window back as
// its mode allows.
TEST(WindowPlacementTest, TheStoredSizeComesBackAsTheModeAllows) {
  // Each process its own file: other runs of this test may share the temporary folder.
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / ("kx_window_placement_" + std::to_string(getpid()) + ".dat"))
          .string();
  struct Case {
    int mode;
    plat::Rect saved;
    plat::Rect expected;
  } cases[] = {
      {2, {50, 60, 900, 700}, {50, 60, 900, 700}},      // any size in a window with a sizing frame
      {1, {50, 60, 1280, 960}, {50, 60, 1280, 960}},    // whole scales keep theirs
      {1, {50, 60, 900, 700}, {0, 0, 1280, 960}},       // anything else: the largest scale
      {2, {50, 60, 0, 0}, {0, 0, 1280, 960}},           // a size the file cannot mean
      {2, {50, 60, 3000, 1000}, {50, 60, 3000, 1000}},  // across both displays
      // Larger than every display together: no window had it, and none is asked to take it.
      {2, {50, 60, INT_MAX, 700}, {0, 0, 1280, 960}},
      {2, {50, 60, 900, 0x40000000}, {0, 0, 1280, 960}},
      {1, {50, 60, 640 * 7, 480 * 7}, {0, 0, 1280, 960}},
  };
  // A frame of a title bar and thin borders round the client area.
  constexpr int kFrame[4] = {2, 24, 3, 4};
  for (const Case& c : cases) {
    FakeWindow before;
    before.client = c.saved;
    std::copy(std::begin(kFrame), std::end(kFrame), before.frame);
    cMainWindow wnd;
    wnd.m_lpWindow = &before;
    wnd.SaveWindowData(path);
    cWindowData stored;
    ASSERT_TRUE(stored.Load(path.c_str(), 4000, 4000));
    EXPECT_EQ(stored.m_nX, c.saved.x - 2);
    EXPECT_EQ(stored.m_nY, c.saved.y - 24);
    FakeWindow after;
    after.client = {0, 0, 640, 480};
    std::copy(std::begin(kFrame), std::end(kFrame), after.frame);
    wnd.m_lpWindow = &after;
    wnd.PlaceWindow(c.mode, path);
    EXPECT_EQ(after.client.w, c.expected.w) << c.mode << " " << c.saved.w;
    EXPECT_EQ(after.client.h, c.expected.h) << c.mode << " " << c.saved.w;
    if (c.expected.x) {
      EXPECT_EQ(after.client.x, c.expected.x);
      EXPECT_EQ(after.client.y, c.expected.y);
    }
  }
  std::filesystem::remove(path);
  FakeWindow fresh;
  cMainWindow wnd;
  wnd.m_lpWindow = &fresh;
  wnd.PlaceWindow(2, path);
  EXPECT_EQ(fresh.client.w, 1280);
}

// A Window.dat that cannot be read is said so in the report; the window takes the largest scale.
TEST(WindowPlacementTest, ADamagedFileIsReportedAndGivesTheLargestScale) {
  cTestWorld world;
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("kx_window_damaged_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Window.dat").string(), report = (dir / "Report_Game.txt").string();
  RawBytes().I32(996).I32(6).I32(50).I32(60).I32(900).I32(700).I32(0).I32(0).I32(0).WriteTo(path);
  ASSERT_EQ(ReportOpen(report.c_str()), 1);
  FakeWindow w;
  cMainWindow wnd;
  wnd.m_lpWindow = &w;
  wnd.PlaceWindow(2, path);
  ReportOpen("");
  EXPECT_EQ(w.client.w, 1280);
  const auto text = RawBytes::ReadFile(report);
  EXPECT_EQ(std::string(text.begin(), text.end()), path + ": damaged; the defaults take its place\r\n");
  std::filesystem::remove_all(dir);
}

TEST(StartOptionsTest, CommandLines) {
  struct Case {
    std::vector<const char*> argv;
    bool ok, testPlay;
    std::string stage;
    long frames;
  };
  const Case cases[] = {
      {{"k"}, true, false, "", -1},
      // Only the editor's test-play stage stands without an option before it: a folder or a stage
      // named alone, a short option, or a second word after the stage is a mistake.
      {{"k", "stage.stg4_001"}, false, false, "", -1},
      {{"k", "somefolder"}, false, false, "", -1},
      {{"k", "-h"}, false, false, "", -1},
      {{"k", "-"}, false, false, "", -1},
      {{"k", "--test-play", "data\\stg4\\a", "b"}, false, false, "", -1},
      {{"k", "--headless", "--test-play", "-a.stg4"}, true, true, "-a.stg4", -1},
      {{"k", "--test-play"}, true, true, "", -1},
      {{"k", "--test-play", "data\\stg4\\a", "--headless"}, true, true, "data\\stg4\\a", -1},
      {{"k", "--test-play", "--frames", "5"}, true, true, "", 5},
      {{"k", "--frames"}, false, false, "", -1},
      {{"k", "--frames", "x"}, false, false, "", -1},
      {{"k", "--fullscreen"}, false, false, "", -1},
      {{"k", "--frames", "99999999999999999999"}, false, false, "", -1},
      {{"k", "--frames", "-1"}, false, false, "", -1},
      {{"k", "--game", ""}, false, false, "", -1},
      {{"k", "--input", ""}, false, false, "", -1},
      {{"k", "--unpaced", "--trace", "t.jsonl", "--frames", "3"}, true, false, "", 3},
      {{"k", "--trace"}, false, false, "", -1},
      // Help and version end the reading: what follows them is not looked at.
      {{"k", "--help", "--fullscreen"}, true, false, "", -1},
      {{"k", "--frames", "3", "--version", "--frames"}, true, false, "", -1},
  };
  for (const Case& c : cases) {
    STARTOPTIONS o;
    std::string error;
    const bool ok = ParseStartOptions(static_cast<int>(c.argv.size()), c.argv.data(), o, error);
    SCOPED_TRACE(c.argv.size() > 1 ? std::string(c.argv[1]) + " " + (c.argv.size() > 2 ? c.argv[2] : "") : "none");
    EXPECT_EQ(ok, c.ok) << error;
    if (!ok) continue;
    EXPECT_EQ(o.bTestPlay, c.testPlay);
    EXPECT_EQ(o.strStage, c.stage);
    EXPECT_EQ(o.nFrames, c.frames);
  }
}

// Flows marked for test play stay when the editor started the run, or when the game's System switch
// keeps them; otherwise loading drops them.
TEST(DataRefsTest, FlowsForTestPlayStayInTestPlayOrByTheSystemSwitch) {
  cTestWorld world;
  InstallDataRefs();
  const struct {
    int testPlay, rule;
    bool keep;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
  for (const auto& c : cases) {
    SceneMgr.bTestPlay = c.testPlay;
    GameRecords().recSystem.m_bCmdLoadRule = c.rule;
    EXPECT_EQ(DataRefs().KeepTestPlayFlows(), c.keep) << c.testPlay << " " << c.rule;
  }
  SceneMgr.bTestPlay = 0;
  GameRecords().recSystem.m_bCmdLoadRule = 0;
  SetDataRefs(nullptr);
}

TEST(InputScriptTest, LinesRepeatsKeysAndErrors) {
  std::vector<SCRIPTFRAME> f;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# start\n2* 0x1 0 \n\n8 0x80 ESC F2 VK:65\n", f, error)) << error;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].wDir, 1);
  EXPECT_EQ(f[0].nFrames, 2);
  EXPECT_EQ(f[1].wDir, 8);
  EXPECT_EQ(f[1].wButton, 0x80);
  EXPECT_EQ(f[1].vKeys, (std::vector<int>{VK_ESCAPE, VK_F1 + 1, 65}));
  EXPECT_EQ(f[1].nFrames, 1);
  // Numbers are decimal or 0x hex: a leading zero is no octal prefix, and no sign is taken.
  ASSERT_TRUE(ParseInputScript("010* 08 0x010 F09 VK:010\n", f, error)) << error;
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].nFrames, 10);
  EXPECT_EQ(f[0].wDir, 8);
  EXPECT_EQ(f[0].wButton, 0x10);
  EXPECT_EQ(f[0].vKeys, (std::vector<int>{VK_F1 + 8, 10}));
  for (const char* bad :
       {"1\n", "0 0 BANANA\n", "x* 0 0\n", "0 0x10000\n", "+1 0\n", "-0 0\n", "0x 0\n", "0 0 VK:0x\n"}) {
    EXPECT_FALSE(ParseInputScript(std::string("0 0\n") + bad, f, error)) << bad;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

// Repeats stay runs however long they are (fifty million frames take a few runs, not gigabytes); a
// script past the bound is refused; a key named many times in a frame is held, and posted, once.
TEST(InputScriptTest, RepeatsAreRunsWithABoundAndKeysAreHeldOnce) {
  std::vector<SCRIPTFRAME> f;
  std::string error;
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "1000000* 0 0\n";
  ASSERT_TRUE(ParseInputScript(fifty + "2 0\n", f, error)) << error;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].nFrames, 50000000);

  std::string tooLong;
  for (int i = 0; i < 101; ++i) tooLong += "1000000* 0 1\n";
  EXPECT_FALSE(ParseInputScript(tooLong, f, error));
  EXPECT_EQ(error, "line 101: the script runs longer than 100000000 frames");

  std::string manyKeys = "0 0";
  for (int i = 0; i < 20000; ++i) manyKeys += i % 2 ? " ESC" : " F1";
  ASSERT_TRUE(ParseInputScript(manyKeys + "\n", f, error)) << error;
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].vKeys, (std::vector<int>{VK_F1, VK_ESCAPE}));

  // Played back frame by frame: the runs in order, then nothing held.
  ASSERT_TRUE(ParseInputScript("2* 4 0\n1 0\n", f, error)) << error;
  UseInputScript(f);
  CheckedVector<cInputState> states(1);
  std::vector<int> dirs;
  for (int frame = 0; frame < 4; ++frame) {
    ApplyInputScript(states);
    dirs.push_back(states[0].m_wDir);
  }
  EXPECT_EQ(dirs, (std::vector<int>{4, 4, 1, 0}));
  UseInputScript({});
}

// A key held over several frames is one press: a dialog it opened takes it, and it is down again
// only after the script has let it go.
TEST(InputScriptTest, ADialogTakesTheHeldKeysUntilTheyAreLetGo) {
  std::vector<SCRIPTFRAME> f;
  std::string error;
  ASSERT_TRUE(ParseInputScript("3* 0 0 F1 SPACE\n0 0 SPACE\n0 0 F1\n", f, error)) << error;
  UseInputScript(f);
  CheckedVector<cInputState> states(1);
  std::vector<bool> f1;
  for (int frame = 0; frame < 5; ++frame) {
    ApplyInputScript(states);
    f1.push_back(plat::IsKeyDown(VK_F1));
    if (frame == 0) InputScriptDialogTookKeys();
  }
  EXPECT_EQ(f1, (std::vector<bool>{true, false, false, false, true}));
  UseInputScript({});
  EXPECT_FALSE(plat::IsKeyDown(VK_F1));
}

}  // namespace

#include "app/app_state.h"
#include "platform/messages.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"
#include "shell/global_data.h"
#include "shell/shell_state.h"

namespace {

class RequestTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    wnd.m_hWnd = plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  }
  void TearDown() override {
    plat::DestroyMainWindow(wnd.m_hWnd);
    plat::Msg m;
    while (plat::PeekMessage(m, true) && m.message != WM_QUIT) {
    }
  }
  LRESULT Ask(WINDOWTASK task) {
    const WINDOWREQUEST request{task, 1};
    return wnd.WndProc(wnd.m_hWnd, WM_WINDOWREQUEST, 0, reinterpret_cast<LPARAM>(&request));
  }
  cMainWindow wnd;
};

// Every request is answered, whatever its dialog does: here no player answers them (the choosers
// are cancelled, the replay-save dialog is not). Once the program stops on a fatal error, no dialog
// opens at all.
TEST_F(RequestTest, EveryRequestIsAnsweredAndABadSoundIndexIsFatal) {
  for (WINDOWTASK task : {WINDOWTASK::ChooseAndStartStage, WINDOWTASK::ChooseAndLoadReplay, WINDOWTASK::SaveReplay})
    EXPECT_EQ(Ask(task), static_cast<LRESULT>(WINDOWREPLY::Cancelled)) << static_cast<int>(task);
  EXPECT_EQ(wnd.WndProc(wnd.m_hWnd, WM_WINDOWREQUEST, 0, 0), static_cast<LRESULT>(WINDOWREPLY::Refused));
  vSeTable.resize(18);  // the system sounds, as start-up leaves a game without its own
  wnd.WndProc(wnd.m_hWnd, WM_PLAYSE, 17, 0);
  EXPECT_EQ(bQuit.load(), 0);
  wnd.WndProc(wnd.m_hWnd, WM_PLAYSE, 18, 0);
  EXPECT_EQ(bQuit.load(), 1);
  for (WINDOWTASK task : {WINDOWTASK::EnterRankingName, WINDOWTASK::ChooseAndStartStage,
                          WINDOWTASK::ChooseAndLoadReplay, WINDOWTASK::SaveReplay})
    EXPECT_EQ(Ask(task), static_cast<LRESULT>(WINDOWREPLY::Refused)) << static_cast<int>(task);
}

}  // namespace
