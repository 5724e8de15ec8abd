// The file-select and replay-save dialogs.
#include "ui/dialog_file_select.h"
#include "ui/dialog_replay_save.h"
#include "ui/dlg_file_chooser.h"

#include "dialog_fixture.h"

namespace {

using A = DLGACTION;

// Checks the file dialogs at two levels. cFileSelectDialog runs modally against the scripted host,
// which records the request it was given and returns a queued file or a cancel. The chooser and
// the replay-save dialog are opened and driven directly by keys, or played through DoModal from a
// queued script. The host is shared by all of these paths, so files, answers and scripts have to
// be queued before the call that consumes them.
class FileSelectTest : public DialogTest {};

TEST_F(FileSelectTest, EachModeAsksForItsFolderFilterAndTitle) {
  struct Case {
    int mode, english;
    std::string title, folder, filter, pattern, ext;
    int save;
  } cases[] = {
      {0, 0,
       "\x83X\x83"
       "e\x81[\x83W\x83t\x83@\x83"
       "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
       "data\\stg4\\", "StageFile ( *.stg4_* )", "*.stg4_*", "stg4_*", 0},
      {1, 1, "load replay file", "user_data\\rpl4\\", "ReplayFile ( *.rpl4_* )", "*.rpl4_*", "rpl4_*", 0},
      {2, 1, "save replay file", "user_data\\rpl4\\", "ReplayFile ( *.rpl4_996 )", "*.rpl4_996", "rpl4_996", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Drops the requests of the previous mode, so that the single request counted below belongs to
    // this one.
    host.Clear();
    // For a save, the string passed in is the proposed path, which has to arrive in the request as
    // strPath; an open starts from an empty string.
    std::string result = c.save ? "user_data\\rpl4\\proposal.rpl4_996" : "";
    cFileSelectDialog dlg(result, c.mode, c.english);
    // No file is queued, so the host answers as if the user had cancelled and DoModal gives 0.
    EXPECT_EQ(dlg.DoModal(0), 0);
    // An assertion rather than an expectation, because the next line indexes the first request.
    ASSERT_EQ(host.FileRequests().size(), 1u);
    const FILEDIALOG r = host.FileRequests()[0];
    EXPECT_EQ(r.strTitle, c.title);
    EXPECT_EQ(r.strFolder, c.folder);
    EXPECT_EQ(r.strFilterName, c.filter);
    EXPECT_EQ(r.strPattern, c.pattern);
    EXPECT_EQ(r.strDefExt, c.ext);
    EXPECT_EQ(r.bSave, c.save);
    EXPECT_EQ(r.strPath, c.save ? "user_data\\rpl4\\proposal.rpl4_996" : "");
    // Cancelled: an open gives "", a save keeps its proposal.
    EXPECT_EQ(result, c.save ? "user_data\\rpl4\\proposal.rpl4_996" : "");
  }
}

TEST_F(FileSelectTest, AChosenFileEndsWithOne) {
  host.QueueFile("data\\stg4\\a.stg4_001");
  std::string result;
  cFileSelectDialog dlg(result, 0, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(result, "data\\stg4\\a.stg4_001");
}

// The chooser stands in for the window system's file dialog: its own words (buttons, label, the
// questions it asks) follow the game's English setting; the title and the filter are the game's.
TEST_F(FileSelectTest, TheChoosersOwnWordsFollowTheEnglishSetting) {
  // The save below proposes this name; the overwrite question is asked only because the file is
  // really there.
  Touch("user_data/rpl4/keep.rpl4_996");
  struct Case {
    int english;
    const char *nameLabel, *open, *save, *cancel, *exists, *notFound;
  } cases[] = {
      {0,
       "\x83t\x83@\x83"
       "C\x83\x8b\x96\xbc:",
       "\x8aJ\x82\xad", "\x95\xdb\x91\xb6",   // ファイル名: 開く 保存
       "\x83L\x83\x83\x83\x93\x83Z\x83\x8b",  // キャンセル
       "keep.rpl4_996 \x82\xcd\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7\x81"
       "B\n"
       "\x8f\xe3\x8f\x91\x82\xab\x82\xb5\x82\xdc\x82\xb7\x82\xa9?",  // は既に存在します。 上書きしますか?
       "gone.rpl4_996\n\x83t\x83@\x83"
       "C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9"
       "\x82\xf1\x81"
       "B"},  // ファイルが見つかりません。
      {1, "File name:", "Open", "Save", "Cancel", "keep.rpl4_996 already exists.\nDo you want to replace it?",
       "gone.rpl4_996\nFile not found.\nCheck the file name and try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    host.Clear();
    // One answer is enough for the overwrite question. No keeps the saver open, which the check
    // after Enter relies on.
    host.QueueAnswer(IDNO);
    FILEDIALOG save;
    save.bSave = 1;
    save.strTitle = "save replay file";
    save.strFolder = "user_data\\rpl4\\";
    save.strFilterName = "ReplayFile ( *.rpl4_996 )";
    save.strPattern = "*.rpl4_996";
    save.strPath = "user_data\\rpl4\\keep.rpl4_996";
    cFileChooserDialog saver(save, c.english);
    saver.Open();
    EXPECT_EQ(saver.GetDlgItem(IDC_CHOOSER_NAMELABEL)->strText, c.nameLabel);
    EXPECT_EQ(saver.GetDlgItem(IDC_CHOOSER_ACCEPT)->strText, c.save);
    EXPECT_EQ(saver.GetDlgItem(IDC_CHOOSER_CANCEL)->strText, c.cancel);
    EXPECT_EQ(saver.Caption(), "save replay file");
    EXPECT_EQ(saver.GetDlgItem(IDC_CHOOSER_FILTER)->strText, "ReplayFile ( *.rpl4_996 )");
    saver.Key(VK_RETURN);  // an existing name: the question, answered No
    EXPECT_FALSE(saver.Ended());

    // The copy keeps the title, folder and pattern but drops the proposed path, so the name typed
    // later is the one looked up.
    FILEDIALOG open = save;
    open.bSave = 0;
    open.strPath.clear();
    cFileChooserDialog opener(open, c.english);
    opener.Open();
    EXPECT_EQ(opener.GetDlgItem(IDC_CHOOSER_ACCEPT)->strText, c.open);
    opener.Type(IDC_CHOOSER_NAME, "gone.rpl4_996");
    opener.Key(VK_RETURN);  // a name that is not there
    EXPECT_FALSE(opener.Ended());

    // Both questions went through the same host in order: first the saver's overwrite question,
    // then the opener's report of the missing file. The count is asserted because the entries are
    // indexed next.
    const auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].strText, c.exists);
    EXPECT_EQ(calls[0].strCaption, "save replay file");
    // The mask leaves just the button set, so icon or default-button flags in nType do not affect
    // the comparison.
    EXPECT_EQ(calls[0].nType & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(calls[1].strText, c.notFound);
  }
}

class ReplaySaveTest : public DialogTest {
 protected:
  // Both paths include the folder: the buttons show the bare file name, while the result must be
  // the whole path.
  const std::string kCleared = "user_data\\rpl4\\2026_1214_120000_Stage_CLEAR_.rpl4_996";
  const std::string kNotCleared = "user_data\\rpl4\\2026_1214_120000_Stage.rpl4_996";
};

TEST_F(ReplaySaveTest, PreviousPlayInEnglishShowsNamesWithoutFolders) {
  std::string result;
  cReplaySaveDialog dlg(result, kCleared, kNotCleared, 1, 1);
  dlg.Open();
  EXPECT_EQ(dlg.Caption(), "Save the Previous Play");
  EXPECT_EQ(dlg.GetDlgItem(IDC_REPLAY_LABEL)->strText, "Save the previous play?");
  EXPECT_EQ(dlg.GetDlgItem(IDC_REPLAY_CLEARED)->strText,
            "Save as cleared replay (passed replay)\nFile name: 2026_1214_120000_Stage_CLEAR_.rpl4_996");
  EXPECT_EQ(dlg.GetDlgItem(IDC_REPLAY_NOTCLEARED)->strText,
            "Save as not cleared replay (not passed replay)\nFile name: 2026_1214_120000_Stage.rpl4_996");
  EXPECT_EQ(dlg.GetDlgItem(IDC_REPLAY_CANCEL)->strText, "Cancel");
}

TEST_F(ReplaySaveTest, CurrentPlayInJapanese) {
  std::string result;
  // The second name is made of format specifiers. If it were used as a format string, %s and %n
  // would consume arguments that were not passed.
  cReplaySaveDialog dlg(result, kCleared, "%s%n", 0, 0);
  dlg.Open();
  EXPECT_EQ(dlg.Caption(),
            "\x8d\xa1\x89\xf1\x82\xcc\x83v\x83\x8c\x83"
            "C\x82\xf0\x95\xdb\x91\xb6");
  // A name is shown as it is, never taken as a format.
  const std::string& text = dlg.GetDlgItem(IDC_REPLAY_NOTCLEARED)->strText;
  // Seven bytes are the two-byte full-width colon (81 46, the second byte written as F), one space
  // and the four characters of %s%n. Were the text shorter than that, the subtraction would wrap
  // round and substr would throw.
  EXPECT_EQ(text.substr(text.size() - 7),
            "\x81"
            "F %s%n");
}

// DoModal gives 1 with the full path of the chosen button, or 0 with the result left empty. In the
// "not cleared" case Escape comes first, so the press after it counts only if Escape did not end
// the dialog. Enter gives the not-cleared path because that button has the focus on opening.
TEST_F(ReplaySaveTest, ButtonsGiveTheirFullNamesCancelCloseAndEscapeGiveNothing) {
  struct Case {
    const char* name;
    std::vector<DLGACTION> script;
    int result;
    std::string chosen;
  } cases[] = {
      {"cleared", {A::Press(IDC_REPLAY_CLEARED)}, 1, kCleared},
      {"not cleared", {A::Key(VK_ESCAPE), A::Press(IDC_REPLAY_NOTCLEARED)}, 1, kNotCleared},
      {"cancel", {A::Press(IDC_REPLAY_CANCEL)}, 0, ""},
      {"close", {A::Close()}, 0, ""},
      {"enter presses the focused button", {A::Key(VK_RETURN)}, 1, kNotCleared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh string for each case, so a path chosen earlier cannot pass for the result of a
    // cancel.
    std::string result;
    host.QueueDialog(c.script);
    cReplaySaveDialog dlg(result, kCleared, kNotCleared, 0, 0);
    EXPECT_EQ(dlg.DoModal(0), c.result);
    EXPECT_EQ(result, c.chosen);
  }
}

// Opened directly instead of through DoModal, so the state right after Escape can be examined with
// no later action to end the dialog.
TEST_F(ReplaySaveTest, EscapeAloneKeepsItOpen) {
  std::string result;
  cReplaySaveDialog dlg(result, kCleared, kNotCleared, 0, 0);
  dlg.Open();
  dlg.Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.Ended());
}

}  // namespace
