// Tab and Shift+Tab in every dialog of the toolkit: the focus goes round the controls that take it, in
// the resource's order, forward with Tab and backward with Shift held.
#include <functional>
#include <memory>

#include "dialog_fixture.h"
#include "platform/input_devices.h"
#include "ui/dialog_name_entry.h"
#include "ui/dialog_replay_save.h"
#include "ui/dialog_startup.h"
#include "ui/dlg_file_chooser.h"
#include "ui/dlg_message_box.h"

namespace {

class DialogFocusTest : public DialogTest {
 protected:
  void TearDown() override {
    plat::ReleaseAllKeys();
    DialogTest::TearDown();
  }
  // The focus after each of `count` Tabs (Shift held when backward), Shift let go afterwards.
  static std::vector<int> Tabs(cDialog& dlg, std::size_t count, bool backward) {
    if (backward) plat::KeyEvent(VK_LSHIFT, true, false);
    std::vector<int> seen;
    for (std::size_t i = 0; i < count; ++i) {
      dlg.Key(VK_TAB);
      seen.push_back(dlg.Focus());
    }
    if (backward) plat::KeyEvent(VK_LSHIFT, false, false);
    return seen;
  }
};

enum : int { START = 1000, CANCEL = 1001, D3D = 1002, DDRAW = 1003, DONOTASK = 1004 };  // the start-up dialog's

TEST_F(DialogFocusTest, TabAndShiftTabGoRoundTheControlsForwardAndBackward) {
  Touch("user_data/rpl4/keep.rpl4_996");
  std::string name = "ab", result, replay;
  cBootData boot;
  FILEDIALOG save;
  save.bSave = 1;
  save.strFolder = "user_data\\rpl4\\";
  save.strPattern = "*.rpl4_996";
  save.strPath = "user_data\\rpl4\\keep";
  FILEDIALOG open = save;
  open.bSave = 0;
  struct CASE {
    const char* szName;
    std::function<std::unique_ptr<cDialog>()> make;
    std::vector<int> vCycle;  // the focus from the opening one, once round
  };
  const std::vector<CASE> cases = {
      {"yes/no/cancel box",
       [] { return std::make_unique<cMessageBoxDialog>("?", "", MB_YESNOCANCEL, 1, nullptr); },
       {IDYES, IDNO, IDCANCEL}},
      {"save chooser",
       [&] { return std::make_unique<cFileChooserDialog>(save, 1); },
       {IDC_CHOOSER_NAME, IDC_CHOOSER_ACCEPT, IDC_CHOOSER_CANCEL, IDC_CHOOSER_LIST}},
      {"open chooser",
       [&] { return std::make_unique<cFileChooserDialog>(open, 0); },
       {IDC_CHOOSER_LIST, IDC_CHOOSER_NAME, IDC_CHOOSER_ACCEPT, IDC_CHOOSER_CANCEL}},
      {"name entry", [&] { return std::make_unique<cNameEntryDialog>(&name, 0); }, {IDC_NAME_EDIT, IDC_NAME_OK}},
      {"start-up",
       [&] { return std::make_unique<cStartupDialog>(boot, "t", 1); },
       {START, CANCEL, D3D, DDRAW, DONOTASK}},
      {"replay save",
       [&] { return std::make_unique<cReplaySaveDialog>(replay, "a", "b", 0, 1); },
       {IDC_REPLAY_NOTCLEARED, IDC_REPLAY_CANCEL}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szName);
    std::unique_ptr<cDialog> dlg = c.make();
    dlg->Open();
    ASSERT_EQ(dlg->Focus(), c.vCycle.front());
    const std::size_t n = c.vCycle.size();
    std::vector<int> forward(c.vCycle.begin() + 1, c.vCycle.end()), backward(c.vCycle.rbegin(), c.vCycle.rend());
    forward.push_back(c.vCycle.front());
    EXPECT_EQ(Tabs(*dlg, n, false), forward);
    EXPECT_EQ(Tabs(*dlg, n, true), backward);
    EXPECT_FALSE(dlg->Ended());
  }
}

// Tab into an edit control selects its text, so that typing replaces it.
TEST_F(DialogFocusTest, TabIntoAnEditSelectsItsText) {
  FILEDIALOG open;
  open.strFolder = "user_data\\rpl4\\";
  open.strPattern = "*.rpl4_996";
  cFileChooserDialog dlg(open, 1);
  dlg.Open();
  ASSERT_EQ(dlg.Focus(), IDC_CHOOSER_LIST);
  dlg.SetItemText(IDC_CHOOSER_NAME, "old");
  dlg.Key(VK_TAB);
  ASSERT_EQ(dlg.Focus(), IDC_CHOOSER_NAME);
  dlg.Type(IDC_CHOOSER_NAME, "new");
  EXPECT_EQ(dlg.GetDlgItem(IDC_CHOOSER_NAME)->strText, "new");
}

}  // namespace
