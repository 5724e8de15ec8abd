// Message boxes as toolkit dialogs: which answer each key and the close request give.
#include "ui/dlg_message_box.h"

#include "dialog_fixture.h"
#include "platform/ui_window.h"
#include "ui/dlg_toolkit_host.h"

namespace {

TEST(MessageBoxDialog, AnswersByTypeAndKey) {
  struct Case {
    const char* name;
    unsigned type;
    DLGACTION action;
    bool ends;
    int answer;
  } cases[] = {
      {"OK box: Enter", MB_OK, DLGACTION::Key(VK_RETURN), true, IDOK},
      {"OK box: Escape", MB_OK, DLGACTION::Key(VK_ESCAPE), true, IDOK},
      {"OK box: close", MB_OK, DLGACTION::Close(), true, IDOK},
      {"OK/Cancel: Escape", MB_OKCANCEL, DLGACTION::Key(VK_ESCAPE), true, IDCANCEL},
      {"Yes/No: Enter takes Yes", MB_YESNO, DLGACTION::Key(VK_RETURN), true, IDYES},
      {"Yes/No, second default: Enter takes No", MB_YESNO | MB_DEFBUTTON2, DLGACTION::Key(VK_RETURN), true, IDNO},
      {"Yes/No: Escape does nothing", MB_YESNO, DLGACTION::Key(VK_ESCAPE), false, 0},
      {"Yes/No: close does nothing", MB_YESNO, DLGACTION::Close(), false, 0},
      {"Yes/No/Cancel: close cancels", MB_YESNOCANCEL, DLGACTION::Close(), true, IDCANCEL},
      {"Retry/Cancel: click Retry", MB_RETRYCANCEL, DLGACTION::Press(IDRETRY), true, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMessageBoxDialog box("text", "caption", c.type, nullptr);
    box.Open();
    ApplyDialogAction(box, c.action);
    EXPECT_EQ(box.Ended(), c.ends);
    if (c.ends) {
      EXPECT_EQ(box.Result(), c.answer);
    }
  }
}

class ToolkitBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    plat::UseHeadlessVideo();
    plat::FlushUiEvents();
    SetDialogHost(&ToolkitDialogHost());
  }
  void TearDown() override {
    plat::FlushUiEvents();
    DialogTest::TearDown();
  }
};

TEST_F(ToolkitBoxTest, TheQuitQuestionIsAskedByTheToolkit) {
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_ESCAPE, {}, 0, 0});  // no answer for Escape
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_TAB, {}, 0, 0});
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_RETURN, {}, 0, 0});  // No
  EXPECT_FALSE(ConfirmQuit(0, 1));
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_RETURN, {}, 0, 0});  // Yes
  EXPECT_TRUE(ConfirmQuit(0, 0));
}

}  // namespace
