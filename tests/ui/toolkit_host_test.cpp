// The toolkit's host end to end: events as the window system delivers them (under SDL's dummy video
// driver), through the view's layout and hit tests, into the dialogs.
#include "ui/dlg_toolkit_host.h"

#include "../support/raw_bytes.h"
#include "dialog_fixture.h"
#include "platform/signals.h"
#include "platform/ui_window.h"
#include "ui/dialog_file_select.h"
#include "ui/dialog_name_entry.h"
#include "ui/dialog_replay_save.h"
#include "ui/dialog_startup.h"
#include "ui/dlg_file_chooser.h"
#include "ui/dlg_message_box.h"
#include "ui/dlg_view.h"
#include "../support/font_golden.h"

#include <chrono>
#include <deque>
#include <future>
#include <thread>

namespace {

using plat::UiEvent;

class ToolkitHostTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    plat::UseHeadlessVideo();
    ASSERT_NE(DialogFace(), nullptr);
    plat::FlushUiEvents();
    SetDialogHost(&toolkit);
  }
  void TearDown() override {
    plat::FlushUiEvents();
    DialogTest::TearDown();
  }
  static void Key(int vk) { plat::PushUiEvent({UiEvent::KeyDown, vk, {}, 0, 0}); }
  static void Text(const std::string& utf8) { plat::PushUiEvent({UiEvent::Text, 0, utf8, 0, 0}); }
  static void Editing(const std::string& utf8) { plat::PushUiEvent({UiEvent::Editing, 0, utf8, 0, 0}); }
  static void CloseWindow() { plat::PushUiEvent({UiEvent::Close, 0, {}, 0, 0}); }
  // A click in the middle of a control of the dialog (its own window: window coordinates).
  static void Click(cDialog& dlg, int id) {
    const DLGITEMDEF* def = nullptr;
    for (const DLGITEMDEF& d : dlg.Def().vItem)
      if (d.nID == id) def = &d;
    ASSERT_NE(def, nullptr);
    plat::Rect r = cDialogView(*DialogFace()).ItemRect(dlg, *def);
    plat::PushUiEvent({UiEvent::MouseDown, 0, {}, r.x + 6, r.y + r.h / 2});
  }
  // Runs the dialog on this thread, as the program does. One that the queued events do not end is
  // ended after a bound by a termination request, which every dialog hears, so that the fault fails
  // the test instead of hanging it; rescued says whether it came to that.
  static int RunBounded(cDialog& dlg, bool& rescued) {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    rescued = false;
    std::thread watchdog([&] {
      if (ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
      rescued = true;
      plat::RequestTerminationForTest();
    });
    const int result = dlg.DoModal(0);
    done.set_value();
    watchdog.join();
    plat::ClearTerminationForTest();
    return result;
  }
  cToolkitDialogHost toolkit;
};

TEST_F(ToolkitHostTest, NameEntryTakesTypedJapaneseAndKeepsThreeCharacters) {
  Editing("\xe3\x81\x82");  // あ, still composing: Enter belongs to the input method
  Key(VK_RETURN);
  Text("\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88");  // あいうえ committed
  Key(VK_RETURN);
  std::string name = "old";
  cNameEntryDialog dlg(&name, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(name, "\x82\xa0\x82\xa2\x82\xa4");
}

TEST_F(ToolkitHostTest, InputWithoutACp932FormIsDropped) {
  Text("a\xf0\x9f\x98\x80\xe2\x91\xa0");  // a, an emoji (no CP932 form), ① (CP932 87 40)
  Key(VK_RETURN);
  std::string name;
  cNameEntryDialog dlg(&name, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(name, "a\x87\x40");
}

TEST_F(ToolkitHostTest, StartupDialogClicksWriteBootDat) {
  std::filesystem::create_directory("user_data");
  cBootData boot;
  cStartupDialog dlg(boot, "t", 0);
  Click(dlg, 1003);  // DirectDraw
  Click(dlg, 1004);  // do not ask again
  Key(VK_ESCAPE);    // ignored
  Click(dlg, 1000);  // start
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(RawBytes::ReadFile("user_data/Boot.dat"),
            std::vector<std::uint8_t>(RawBytes().I32(996).I32(2).I32(0).I32(1).I32(0)));
}

TEST_F(ToolkitHostTest, ClosingTheWindowCancels) {
  std::filesystem::create_directory("user_data");
  Key(VK_ESCAPE);
  CloseWindow();
  cBootData boot;
  cStartupDialog dlg(boot, "t", 0);
  EXPECT_EQ(dlg.DoModal(0), 0);
  EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
}

// Before the main loop a dialog's own wait is the only one running: a termination signal cancels it.
TEST_F(ToolkitHostTest, ATerminationSignalCancels) {
  std::filesystem::create_directory("user_data");
  plat::RequestTerminationForTest();
  cBootData boot;
  cStartupDialog dlg(boot, "t", 0);
  // The dialog runs on this thread, as in the program (SDL keeps per-thread data for a thread that
  // opens a window); one that does not hear the signal is closed after a bound, so that the fault
  // fails the test instead of hanging it.
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  bool rescued = false;
  std::thread watchdog([&] {
    if (ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
    rescued = true;
    CloseWindow();
  });
  const int result = dlg.DoModal(0);
  done.set_value();
  watchdog.join();
  plat::ClearTerminationForTest();
  EXPECT_FALSE(rescued);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
}

TEST_F(ToolkitHostTest, ChooserListsTheFolderSortedAndReturnsTheProgramPath) {
  Touch("data/stg4/b.stg4_002");
  Touch("data/stg4/a.stg4_001");
  Touch("data/stg4/C.STG4_003");
  Touch("data/stg4/readme.txt");
  Touch("data/stg4/old_ver/z.stg4_001");
  // Rows: "..\", "old_ver\", a, b, C.
  for (int i = 0; i < 3; ++i) Key(VK_DOWN);
  Key(VK_ESCAPE);  // the chooser stays open
  Key(VK_RETURN);
  std::string result;
  cFileSelectDialog dlg(result, 0, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(result, "data\\stg4\\a.stg4_001");

  FILEDIALOG req;
  req.strFolder = "data\\stg4\\";
  req.strPattern = "*.stg4_*";
  cFileChooserDialog chooser(req, 0);
  chooser.Open();
  EXPECT_EQ(chooser.GetDlgItem(IDC_CHOOSER_LIST)->vList,
            (std::vector<std::string>{"..\\", "old_ver\\", "a.stg4_001", "b.stg4_002", "C.STG4_003"}));
}

TEST_F(ToolkitHostTest, ChooserAsksBeforeOverwriting) {
  Touch("user_data/rpl4/keep.rpl4_996", "old");
  // The proposal gets its extension and exists: the question comes; No keeps the chooser open.
  Key(VK_RETURN);
  Key(VK_TAB);     // from Yes to No
  Key(VK_RETURN);  // No
  Key(VK_RETURN);  // the same name again
  Key(VK_RETURN);  // Yes
  std::string result = "user_data\\rpl4\\keep";
  cFileSelectDialog dlg(result, 2, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(result, "user_data\\rpl4\\keep.rpl4_996");
}

TEST_F(ToolkitHostTest, ChooserEntersAFolder) {
  Touch("data/stg4/old_ver/z.stg4_001");
  Key(VK_DOWN);
  Key(VK_DOWN);    // old_ver\ (below ..\)
  Key(VK_RETURN);  // in
  Key(VK_DOWN);
  Key(VK_DOWN);  // z.stg4_001
  Key(VK_RETURN);
  std::string result;
  cFileSelectDialog dlg(result, 0, 1);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(result, "data\\stg4\\old_ver\\z.stg4_001");
}

// The mouse on the chooser's list: a click selects a row (its name goes to the name field), a double
// click enters a folder or takes the file.
TEST_F(ToolkitHostTest, ChooserRowsTakeClicksAndDoubleClicks) {
  Touch("data/stg4/a.stg4_001");
  Touch("data/stg4/old_ver/z.stg4_001");
  FILEDIALOG req;
  cFileChooserDialog layout(req, 0);
  layout.Open();
  cDialogView view(*DialogFace());
  const plat::Rect list = view.ItemRect(layout, layout.Def().vItem[1]);
  auto row = [&](int index, UiEvent::Kind kind) {
    plat::PushUiEvent({kind, 0, {}, list.x + 20, list.y + 1 + index * view.ListRowHeight() + view.ListRowHeight() / 2});
  };
  // Rows: "..\", "old_ver\", a; inside: "..\", z. A click on z and Return take z.
  row(2, UiEvent::MouseDown);
  row(1, UiEvent::MouseDouble);
  row(1, UiEvent::MouseDown);
  Key(VK_RETURN);
  CloseWindow();  // ends the chooser should a row miss
  std::string result;
  cFileSelectDialog dlg(result, 0, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(result, "data\\stg4\\old_ver\\z.stg4_001");
  // A double click on a file takes it at once.
  plat::FlushUiEvents();
  row(2, UiEvent::MouseDouble);
  CloseWindow();
  cFileSelectDialog again(result, 0, 0);
  EXPECT_EQ(again.DoModal(0), 1);
  EXPECT_EQ(result, "data\\stg4\\a.stg4_001");
}

// Over the game screen, a box the chooser opens (its overwrite question) shows over the chooser, which
// stays in sight behind it.
TEST_F(ToolkitHostTest, ABoxOpenedFromADialogShowsOverIt) {
  Touch("user_data/rpl4/keep.rpl4_996");
  // A point of the chooser's frame, left of where any box goes: never the game screen while it runs.
  FILEDIALOG req;
  cFileChooserDialog layout(req, 1);
  layout.Open();
  int w = 0, h = 0, x = 0, y = 0;
  cDialogView(*DialogFace()).WindowSize(layout, w, h);
  layout.Place(w, h, 640, 480, x, y);
  const std::size_t at = static_cast<std::size_t>((y + h / 2) * 640 + x + 2);
  constexpr std::uint32_t kGame = 0xFF123456u;
  std::vector<std::uint32_t> seen;
  plat::SetUiOverlayFactory([&] {
    return plat::MakeUiOverlay(plat::Canvas(640, 480, kGame),
                               [&](const plat::Canvas& c) { seen.push_back(c.Pixels()[at]); });
  });
  Key(VK_RETURN);  // the proposal exists: the question
  Key('N');        // No: back in the chooser, in the name field
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_RETURN);  // Cancel
  Key('N');        // should a key miss: no to the question
  std::string result = "user_data\\rpl4\\keep";
  cFileSelectDialog dlg(result, 2, 1);
  bool rescued = false;
  EXPECT_EQ(RunBounded(dlg, rescued), 0);
  EXPECT_FALSE(rescued);
  plat::SetUiOverlayFactory(nullptr);
  ASSERT_GE(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i], kGame) << "frame " << i;
}

// Over the game screen the main window owns the dialog: its close request (the window manager's close
// box, Alt+F4) reaches neither the dialog nor the window, and the dialog goes on with what is typed.
TEST_F(ToolkitHostTest, OverTheGameScreenTheWindowsCloseRequestGoesNowhere) {
  plat::SetUiOverlayFactory([] { return plat::MakeUiOverlay(plat::Canvas(640, 480), [](const plat::Canvas&) {}); });
  CloseWindow();
  Text("kx");
  CloseWindow();
  Key(VK_RETURN);
  std::string name = "old";
  cNameEntryDialog dlg(&name, 0);
  bool rescued = false;
  EXPECT_EQ(RunBounded(dlg, rescued), 1);
  plat::SetUiOverlayFactory(nullptr);
  EXPECT_FALSE(rescued);
  EXPECT_EQ(name, "kx");
}

// The close box only where the dialog's caption has the system menu: the file
// chooser (the window system's own) and message boxes; not the start-up and replay-save dialogs, whose
// captions have none, nor the name entry, which has no caption.
TEST_F(ToolkitHostTest, OnlyACaptionWithTheSystemMenuHasACloseBox) {
  std::string name, result;
  cBootData boot;
  FILEDIALOG req;
  cNameEntryDialog nameEntry(&name, 0);
  cStartupDialog startup(boot, "t", 0);
  cReplaySaveDialog replay(result, "user_data\\rpl4\\s_c.rpl4_996", "user_data\\rpl4\\s_n.rpl4_996", 0, 0);
  cFileChooserDialog chooser(req, 0);
  cMessageBoxDialog box("Quit?\n", "Question", MB_YESNOCANCEL, 1, nullptr);
  struct Case {
    const char* name;
    cDialog& dlg;
    bool closeBox;
  } cases[] = {
      {"name entry", nameEntry, false}, {"start-up", startup, false}, {"replay save", replay, false},
      {"file chooser", chooser, true},  {"message box", box, true},
  };
  const cDialogView view(*DialogFace());
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.dlg.Open();
    int w = 0, h = 0;
    view.WindowSize(c.dlg, w, h);
    // The caption's right end, where the close box goes; the toolkit takes a click there as the
    // dialog's close.
    EXPECT_EQ(view.HitClose(c.dlg, w - 12, 10), c.closeBox);
  }
}

}  // namespace

namespace {

// The game screen as the overlay shows it: a background frame, events from a queue, the last frame shown,
// the points the pointer was put on. Without the game screen: a dialog's window of its own.
class FakeOverlay : public plat::UiSurface {
 public:
  explicit FakeOverlay(std::vector<UiEvent> events, bool overGame = true)
      : m_events(events.begin(), events.end()), m_bOverGame(overGame) {
    m_back.Resize(640, 480, 0xFF336699u);
    m_back.FillRect({0, 400, 640, 80}, 0xFF884422u);
  }
  int Width() const override { return 640; }
  int Height() const override { return 480; }
  const plat::Canvas* Background() const override { return m_bOverGame ? &m_back : nullptr; }
  void Show(const plat::Canvas& c) override { shown = c; }
  bool NextEvent(UiEvent& e, unsigned) override {
    if (m_events.empty()) {
      e = {UiEvent::Close, 0, {}, 0, 0};
      return true;
    }
    e = m_events.front();
    m_events.pop_front();
    return true;
  }
  void SetTextInput(bool on, const plat::Rect& caret) override {
    if (on) {
      textInputSeen = true;
      this->caret = caret;
    }
  }
  void MovePointer(int x, int y) override { pointer.emplace_back(x, y); }
  plat::Canvas shown;
  bool textInputSeen = false;
  plat::Rect caret;
  std::vector<std::pair<int, int>> pointer;

 private:
  plat::Canvas m_back;
  std::deque<UiEvent> m_events;
  bool m_bOverGame;
};

TEST_F(ToolkitHostTest, OverTheGameScreenTheNameEntrySitsWhereItWasPlaced) {
  KX_REQUIRE_PINNED_FONTS();
  std::string name = "ab";
  cNameEntryDialog dlg(&name, 0);
  dlg.Open();
  // A click on the OK button in screen coordinates: the dialog's top-left is its placed position.
  plat::Rect ok = cDialogView(*DialogFace()).ItemRect(dlg, dlg.Def().vItem[2]);
  FakeOverlay overlay({{UiEvent::Text, 0, "c", 0, 0}, {UiEvent::MouseDown, 0, {}, 233 + ok.x + 4, 192 + ok.y + 4}});
  EXPECT_EQ(cToolkitDialogHost::Run(dlg, overlay), 1);
  EXPECT_EQ(name, "c");  // the text was all selected, so typing replaced it
  EXPECT_TRUE(overlay.textInputSeen);
  EXPECT_GT(overlay.caret.x, 233);
  EXPECT_EQ(CheckGolden("name_entry_overlay", overlay.shown), "");
}

// A dialog puts the pointer once, as it first shows, at its place on what shows it: the name entry on
// OK and the start-up dialog (in a window of its own) on "start"; the replay-save dialog at the middle of
// its top, above the question and on no choice. A box leaves the pointer where it is.
TEST_F(ToolkitHostTest, DialogsPutThePointerOnceWhereTheyShowIt) {
  std::string name = "ab", result;
  cBootData boot;
  cNameEntryDialog nameEntry(&name, 0);
  cStartupDialog startup(boot, "t", 0);
  cReplaySaveDialog replay(result, "user_data\\rpl4\\s_c.rpl4_996", "user_data\\rpl4\\s_n.rpl4_996", 0, 0);
  struct Case {
    const char* name;
    cDialog& dlg;
    bool overGame;
    int x, y;     // the pointer on the surface
    int control;  // the control there, 0 none
  } cases[] = {
      {"name entry", nameEntry, true, 320, 260, IDC_NAME_OK},
      {"start-up", startup, false, 181, 198, 1000},
      {"replay save", replay, true, 320, 160, 0},
  };
  const cDialogView view(*DialogFace());
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.dlg.Open();
    FakeOverlay surface({{UiEvent::None, 0, {}, 0, 0}, {UiEvent::None, 0, {}, 0, 0}}, c.overGame);
    EXPECT_EQ(cToolkitDialogHost::Run(c.dlg, surface), 0);  // drawn three times, then closed
    EXPECT_EQ(surface.pointer, (std::vector<std::pair<int, int>>{{c.x, c.y}}));
    int w = 0, h = 0, ox = 0, oy = 0;
    view.WindowSize(c.dlg, w, h);
    if (c.overGame) c.dlg.Place(w, h, 640, 480, ox, oy);
    const int x = c.x - ox, y = c.y - oy;
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "off the dialog";
    EXPECT_FALSE(view.HitClose(c.dlg, x, y));
    EXPECT_EQ(view.HitTest(c.dlg, x, y, nullptr), c.control);
  }
  const plat::Rect question = view.ItemRect(replay, replay.Def().vItem.back());
  ASSERT_EQ(replay.Def().vItem.back().nID, IDC_REPLAY_LABEL);
  EXPECT_LT(160 - 113, question.y);

  cMessageBoxDialog box("Quit?\n", "Question", MB_YESNO, 1, nullptr);
  box.Open();
  FakeOverlay surface({{UiEvent::KeyDown, VK_RETURN, {}, 0, 0}});
  EXPECT_EQ(cToolkitDialogHost::Run(box, surface), IDYES);
  EXPECT_TRUE(surface.pointer.empty());
}

// A dialog over the game follows a drag on its caption, and stays inside the game's frame when the
// pointer goes past its edge; the pointer moving without the button moves nothing. A click then lands
// on the dialog where it now is (a box whose close request cancels, so that a miss ends the run).
TEST_F(ToolkitHostTest, ADragOnTheCaptionMovesADialogOverTheGameWithinTheFrame) {
  cMessageBoxDialog box("Quit?\n", "Question", MB_OKCANCEL, 1, nullptr);
  box.Open();
  const cDialogView view(*DialogFace());
  int w = 0, h = 0, ox = 0, oy = 0;
  view.WindowSize(box, w, h);
  box.Place(w, h, 640, 480, ox, oy);
  ASSERT_GT(ox, 0);
  const plat::Rect drag = view.DragArea(box);
  const int px = ox + drag.x + 10, py = oy + drag.y + 5;
  plat::Rect ok{};
  for (const DLGITEMDEF& d : box.Def().vItem)
    if (d.nID == IDOK) ok = view.ItemRect(box, d);
  FakeOverlay overlay({
      {UiEvent::MouseMove, 0, {}, px + 200, py + 200},
      {UiEvent::MouseDown, 0, {}, px, py},
      {UiEvent::MouseMove, 1, {}, px + 30, py + 20},
      {UiEvent::MouseMove, 1, {}, px - 1000, py + 25},
      {UiEvent::MouseUp, 0, {}, px - 1000, py + 25},
      {UiEvent::MouseMove, 0, {}, px, py},
      {UiEvent::MouseDown, 0, {}, ok.x + 4, oy + 25 + ok.y + 4},
  });
  EXPECT_EQ(cToolkitDialogHost::Run(box, overlay), IDOK);
}

}  // namespace

namespace {

TEST_F(ToolkitHostTest, ALongListScrollsByWheelScrollBarAndPages) {
  KX_REQUIRE_PINNED_FONTS();
  for (int i = 0; i < 30; ++i) Touch("user_data/rpl4/r" + std::to_string(100 + i) + ".rpl4_996");
  FILEDIALOG req;
  req.strTitle = "load replay file";
  req.strFolder = "user_data\\rpl4\\";
  req.strFilterName = "ReplayFile ( *.rpl4_* )";
  req.strPattern = "*.rpl4_*";
  cFileChooserDialog dlg(req, 0);
  dlg.Open();
  cDialogView view(*DialogFace());
  plat::Rect list = view.ItemRect(dlg, dlg.Def().vItem[1]);
  // Drawing tells the list how many rows it shows (the rows the test relies on below).
  int w, h;
  view.WindowSize(dlg, w, h);
  plat::Canvas canvas(w, h);
  view.Draw(canvas, dlg, 0, 0);
  DLGITEM* item = dlg.GetDlgItem(IDC_CHOOSER_LIST);
  const int rows = item->nListRows;
  ASSERT_LT(rows, 31);
  // One wheel notch scrolls three rows.
  dlg.ScrollList(IDC_CHOOSER_LIST, 3);
  EXPECT_EQ(item->nListTop, 3);
  // A click on the bar below the thumb pages down, as far as the last page.
  int down = view.HitScrollBar(dlg, list.x + list.w - 5, list.y + list.h - 4);
  EXPECT_EQ(down, rows);
  dlg.ScrollList(IDC_CHOOSER_LIST, down);
  dlg.ScrollList(IDC_CHOOSER_LIST, down);
  EXPECT_EQ(item->nListTop, 31 - rows);
  // Page Down from the top entry selects a page further and keeps it in view.
  dlg.SelectListEntry(IDC_CHOOSER_LIST, 0, false);
  EXPECT_EQ(item->nListTop, 0);
  dlg.Key(VK_NEXT);
  EXPECT_EQ(item->nListSel, rows - 1);
  dlg.Key(VK_NEXT);
  EXPECT_EQ(item->nListSel, 2 * rows - 2);
  EXPECT_EQ(item->nListTop, rows - 1);
  view.Draw(canvas, dlg, 0, 0);
  EXPECT_EQ(CheckGolden("file_chooser_scrolled", canvas), "");
  EXPECT_EQ(dlg.GetDlgItem(IDC_CHOOSER_NAME)->strText, item->vList[static_cast<std::size_t>(item->nListSel)]);
}

}  // namespace
