// Message boxes as toolkit dialogs: which answer each key and the close request give.
#include "ui/dlg_message_box.h"

#include "dialog_fixture.h"
#include "app/app_state.h"
#include "platform/ui_window.h"
#include "ui/dlg_toolkit_host.h"

namespace {

TEST(MessageBoxDialog, AnswersByTypeAndKey) {
  using A = DLGACTION;
  struct Case {
    const char* name;
    unsigned type;
    std::vector<DLGACTION> actions;
    bool ends;
    int answer;
  } cases[] = {
      {"OK box: Enter", MB_OK, {A::Key(VK_RETURN)}, true, IDOK},
      {"OK box: Escape", MB_OK, {A::Key(VK_ESCAPE)}, true, IDOK},
      {"OK box: close", MB_OK, {A::Close()}, true, IDOK},
      {"OK/Cancel: Escape", MB_OKCANCEL, {A::Key(VK_ESCAPE)}, true, IDCANCEL},
      {"OK/Cancel: no mnemonics", MB_OKCANCEL, {A::Key('O'), A::Key('C')}, false, 0},
      {"Yes/No: Enter takes Yes", MB_YESNO, {A::Key(VK_RETURN)}, true, IDYES},
      {"Yes/No, second default: Enter takes No", MB_YESNO | MB_DEFBUTTON2, {A::Key(VK_RETURN)}, true, IDNO},
      {"Yes/No: Escape does nothing", MB_YESNO, {A::Key(VK_ESCAPE)}, false, 0},
      {"Yes/No: close does nothing", MB_YESNO, {A::Close()}, false, 0},
      {"Yes/No: N answers No", MB_YESNO, {A::Key('N')}, true, IDNO},
      {"Yes/No: Y answers Yes", MB_YESNO | MB_DEFBUTTON2, {A::Key('Y')}, true, IDYES},
      {"Yes/No: other letters do nothing", MB_YESNO, {A::Key('Q'), A::Key('1')}, false, 0},
      {"Yes/No: Right moves to No", MB_YESNO, {A::Key(VK_RIGHT), A::Key(VK_RETURN)}, true, IDNO},
      {"Yes/No: Down moves to No", MB_YESNO, {A::Key(VK_DOWN), A::Key(VK_SPACE)}, true, IDNO},
      {"Yes/No: Left from No back to Yes", MB_YESNO | MB_DEFBUTTON2, {A::Key(VK_LEFT), A::Key(VK_RETURN)}, true, IDYES},
      {"Yes/No: Right twice comes round",
       MB_YESNO,
       {A::Key(VK_RIGHT), A::Key(VK_RIGHT), A::Key(VK_RETURN)},
       true,
       IDYES},
      {"Yes/No/Cancel: Up from Yes comes round to Cancel",
       MB_YESNOCANCEL,
       {A::Key(VK_UP), A::Key(VK_RETURN)},
       true,
       IDCANCEL},
      {"Yes/No/Cancel: close cancels", MB_YESNOCANCEL, {A::Close()}, true, IDCANCEL},
      {"Abort/Retry/Ignore: I ignores", MB_ABORTRETRYIGNORE, {A::Key('I')}, true, IDIGNORE},
      {"Abort/Retry/Ignore: A aborts", MB_ABORTRETRYIGNORE, {A::Key('A')}, true, IDABORT},
      {"Retry/Cancel: R retries", MB_RETRYCANCEL, {A::Key('R')}, true, IDRETRY},
      {"Retry/Cancel: click Retry", MB_RETRYCANCEL, {A::Press(IDRETRY)}, true, IDRETRY},
  };
  for (int english : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (english ? " (English)" : ""));
      cMessageBoxDialog box("text", "caption", c.type, english, nullptr);
      box.Open();
      for (const DLGACTION& a : c.actions) ApplyDialogAction(box, a);
      EXPECT_EQ(box.Ended(), c.ends);
      if (c.ends) {
        EXPECT_EQ(box.Result(), c.answer);
      }
    }
  }
}

// While a dialog of the system runs (the file chooser's "File not found" box, opened inside the dialog
// that asked for the file), its keyboard hook swallows Escape in every box: none answers it, and the
// box then answers Enter as ever.
TEST(MessageBoxDialog, EscapeNeverReachesABoxWhileADialogHoldsTheHook) {
  const cHook hook;
  for (unsigned type : {MB_OK, MB_OKCANCEL, MB_YESNOCANCEL, MB_RETRYCANCEL}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    cMessageBoxDialog box("text", "caption", type, 1, nullptr);
    box.Open();
    box.Key(VK_ESCAPE);
    EXPECT_FALSE(box.Ended());
    box.Key(VK_RETURN);
    EXPECT_TRUE(box.Ended());
  }
}

// The buttons' words are the window system's: English with the English setting, the mnemonic after
// the word; the caption and the text stay the caller's.
TEST(MessageBoxDialog, ButtonWordsFollowTheEnglishSetting) {
  struct Case {
    unsigned type;
    std::vector<std::string> japanese, english;
  } cases[] = {
      {MB_OK, {"OK"}, {"OK"}},
      {MB_OKCANCEL, {"OK", "\x83L\x83\x83\x83\x93\x83Z\x83\x8b"}, {"OK", "Cancel"}},      // キャンセル
      {MB_YESNO, {"\x82\xcd\x82\xa2(Y)", "\x82\xa2\x82\xa2\x82\xa6(N)"}, {"Yes", "No"}},  // はい(Y) いいえ(N)
      {MB_YESNOCANCEL,
       {"\x82\xcd\x82\xa2(Y)", "\x82\xa2\x82\xa2\x82\xa6(N)", "\x83L\x83\x83\x83\x93\x83Z\x83\x8b"},
       {"Yes", "No", "Cancel"}},
      {MB_ABORTRETRYIGNORE,
       {"\x92\x86\x8e~(A)", "\x8d\xc4\x8e\x8e\x8d\x73(R)", "\x96\xb3\x8e\x8b(I)"},  // 中止(A) 再試行(R) 無視(I)
       {"Abort", "Retry", "Ignore"}},
      {MB_RETRYCANCEL, {"\x8d\xc4\x8e\x8e\x8d\x73(R)", "\x83L\x83\x83\x83\x93\x83Z\x83\x8b"}, {"Retry", "Cancel"}},
  };
  for (const Case& c : cases) {
    for (int english : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << (english ? " English" : " Japanese"));
      cMessageBoxDialog box("text", "caption", c.type, english, nullptr);
      box.Open();
      std::vector<std::string> shown;
      for (const DLGITEM& item : box.Items())
        if (item.lpDef->nKind == DLGKIND::PushButton) shown.push_back(ShownButtonText(item.strText));
      EXPECT_EQ(shown, english ? c.english : c.japanese);
      EXPECT_EQ(box.Caption(), "caption");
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

// The keys reach the box as the keyboard gives them: with the English setting the quit question's
// buttons are Yes and No and answer to their letters, and an arrow moves to the other button.
TEST_F(ToolkitBoxTest, TheQuitQuestionAnswersToItsLettersAndArrows) {
  // Each question gets the keys, then the other answer's keys, which it would take if it missed them.
  auto ask = [](int english, std::initializer_list<int> keys, std::initializer_list<int> otherwise) {
    SystemIni.nEnglish = english;
    for (int vk : keys) plat::PushUiEvent({plat::UiEvent::KeyDown, vk, {}, 0, 0});
    for (int vk : otherwise) plat::PushUiEvent({plat::UiEvent::KeyDown, vk, {}, 0, 0});
    const bool yes = ConfirmQuit(0, english);
    plat::FlushUiEvents();
    return yes;
  };
  EXPECT_FALSE(ask(1, {'N'}, {VK_RETURN}));
  EXPECT_TRUE(ask(1, {'Y'}, {VK_TAB, VK_RETURN}));
  EXPECT_FALSE(ask(1, {VK_RIGHT, VK_RETURN}, {}));
  EXPECT_FALSE(ask(0, {'N'}, {VK_RETURN}));
}

}  // namespace
