// The start-up dialog and Boot.dat.
#include "ui/dialog_startup.h"

#include "../support/raw_bytes.h"
#include "app/report.h"
#include "dialog_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using A = DLGACTION;

// Gives each test a user_data folder, made once the base SetUp has run. BootFile returns the raw
// bytes, so the tests check the stored layout itself and not what cBootData makes of it.
class StartupDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::filesystem::create_directory("user_data");
  }
  Bytes BootFile() const { return RawBytes::ReadFile("user_data/Boot.dat"); }
};

TEST_F(StartupDialogTest, OpensWithTheStoredChoiceShown) {
  // A default cBootData has draw mode 1, which shows as Direct3D checked and the box for not
  // asking again clear.
  cBootData boot;
  cStartupDialog dlg(boot, "My Game", 0);
  dlg.Open();
  EXPECT_EQ(dlg.Caption(), "My Game");
  EXPECT_EQ(dlg.GetDlgItem(1002)->nCheck, 1);  // Direct3D
  EXPECT_EQ(dlg.GetDlgItem(1003)->nCheck, 0);
  EXPECT_EQ(dlg.GetDlgItem(1004)->nCheck, 0);
}

TEST_F(StartupDialogTest, StartWritesTheExactBootFileAndTheNextStartAsksNothing) {
  host.QueueDialog({A::Press(1003), A::Press(1004), A::Key(VK_RETURN)});
  // 2 is neither of the results expected in these tests, so the checks prove that the step has
  // written the variable.
  int direct3d = 2;
  cBootData first;
  ASSERT_EQ(RunStartupStep(direct3d, "t", 0, first), 1);
  EXPECT_EQ(direct3d, 0);
  // Five 32-bit values, 20 bytes in all. The third is the draw mode, 0 after the press on 1003,
  // and the fourth is the choice not to ask again.
  Bytes expected = RawBytes().I32(996).I32(2).I32(0).I32(1).I32(0);
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(BootFile(), expected);

  // A new object holds the default mode 1, so the 0 below can only come from the file. The dialog
  // count stays at 1 because the stored choice skips the dialog.
  cBootData fresh;
  direct3d = 2;
  ASSERT_EQ(RunStartupStep(direct3d, "t", 0, fresh), 1);
  EXPECT_EQ(direct3d, 0);
  EXPECT_EQ(host.DialogCount(), 1);
}

TEST_F(StartupDialogTest, CancelCloseAndEscapeNeverSave) {
  struct Case {
    const char* name;
    std::vector<DLGACTION> script;
  };
  const Case cases[] = {
      {"cancel button", {A::Press(1003), A::Press(1001)}},
      {"close", {A::Press(1003), A::Close()}},
      {"escape then close", {A::Key(VK_ESCAPE), A::Close()}},
  };
  // Escape does not end this dialog, so its script needs the Close after it. A fresh cBootData for
  // each case keeps one script's changes out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cBootData boot;
    host.QueueDialog(c.script);
    int direct3d = 2;
    EXPECT_EQ(RunStartupStep(direct3d, "t", 0, boot), 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/Boot.dat"));
    EXPECT_EQ(boot.m_nDrawMode, 1);  // the radio change was not copied back
  }
}

TEST_F(StartupDialogTest, EscapeLeavesTheDialogOpen) {
  cBootData boot;
  cStartupDialog dlg(boot, "t", 0);
  dlg.Open();
  // Opened without DoModal, the dialog can be asked right after the key whether it has ended.
  dlg.Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.Ended());
}

TEST_F(StartupDialogTest, AnUnknownStoredModeChecksNothingAndIsSavedAgain) {
  // The fourth value is 0, so the dialog still asks. Start is pressed with no radio button chosen:
  // mode 5 gives direct3d 0, as mode 0 does, and goes back to the file as 5.
  RawBytes().I32(996).I32(2).I32(5).I32(0).I32(0).WriteTo("user_data/Boot.dat");
  host.QueueDialog({A::Press(1000)});
  int direct3d = 2;
  cStartupDialog* seen = nullptr;
  (void)seen;
  cBootData stored;
  ASSERT_EQ(RunStartupStep(direct3d, "t", 0, stored), 1);
  EXPECT_EQ(direct3d, 0);
  EXPECT_EQ(BootFile(), Bytes(RawBytes().I32(996).I32(2).I32(5).I32(0).I32(0)));

  // RunStartupStep keeps its dialog to itself, so a second one is opened on the same mode to look
  // at the radio buttons.
  cBootData boot;
  boot.m_nDrawMode = 5;
  cStartupDialog dlg(boot, "t", 0);
  dlg.Open();
  EXPECT_EQ(dlg.GetDlgItem(1002)->nCheck + dlg.GetDlgItem(1003)->nCheck, 0);
}

// A Boot.dat that cannot be read is said so in the report; the dialog then asks with the defaults.
TEST_F(StartupDialogTest, ADamagedBootFileIsReportedAndTheDialogAsksWithTheDefaults) {
  // Six values make 24 bytes where a saved file has 20. The third and fourth are 0 and 1, which in
  // a good file would mean direct3d 0 and no question; the dialog shown and the result 1 prove
  // that neither was taken over.
  RawBytes().I32(996).I32(3).I32(0).I32(1).I32(7).I32(0).WriteTo("user_data/Boot.dat");
  ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
  host.QueueDialog({A::Press(1000)});
  int direct3d = 2;
  cBootData boot;
  ASSERT_EQ(RunStartupStep(direct3d, "t", 0, boot), 1);
  ReportOpen("");
  EXPECT_EQ(host.DialogCount(), 1);
  EXPECT_EQ(direct3d, 1);
  const Bytes report = RawBytes::ReadFile("Report_Game.txt");
  EXPECT_EQ(std::string(report.begin(), report.end()), "user_data\\Boot.dat: damaged; the defaults take its place\r\n");
}

TEST_F(StartupDialogTest, EnglishTexts) {
  cBootData boot;
  // The last argument picks the language: 1 gives the English texts.
  cStartupDialog dlg(boot, "t", 1);
  dlg.Open();
  EXPECT_EQ(dlg.GetDlgItem(1006)->strText, "Drawing mode");
  EXPECT_EQ(dlg.GetDlgItem(1000)->strText, "Start");
  EXPECT_EQ(dlg.GetDlgItem(1001)->strText, "Cancel");
  EXPECT_EQ(dlg.GetDlgItem(1005)->strText, "Configure the detail settings at \"System.ini\".");
  EXPECT_EQ(dlg.GetDlgItem(1004)->strText, "Do not ask this dialog again");
}

TEST_F(StartupDialogTest, DoModalOnAnOpenDialogReturnsZero) {
  cBootData boot;
  cStartupDialog dlg(boot, "t", 0);
  dlg.Open();
  // The call returns without reaching the host. Its 0 is the same value as for a cancelled dialog,
  // so a caller cannot tell the two apart.
  EXPECT_EQ(dlg.DoModal(0), 0);
  EXPECT_EQ(host.DialogCount(), 0);
}

}  // namespace
