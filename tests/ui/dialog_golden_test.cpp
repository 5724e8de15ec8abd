// Every dialog drawn by the toolkit, in Japanese and in English, against golden images.
#include <memory>

#include "dialog_fixture.h"
#include "gfx/font_draw.h"
#include "ui/dialog_name_entry.h"
#include "ui/dialog_replay_save.h"
#include "ui/dialog_startup.h"
#include "ui/dlg_file_chooser.h"
#include "ui/dlg_message_box.h"
#include "ui/dlg_view.h"
#include "../support/font_golden.h"

namespace {

// Opens a dialog without running it modally, brings it into a chosen state through keys or item
// calls, and compares its picture with a stored image. The tests hand the opened dialog to Expect,
// which measures, draws and compares it. Expect dereferences the face that SetUp fetches, so SetUp
// stops with an assertion when there is none. The image names carry the language, so the Japanese
// and English pictures are checked separately.
class DialogGoldenTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    KX_REQUIRE_PINNED_FONTS();
    face = DialogFace();
    ASSERT_NE(face, nullptr);
  }
  void Expect(const std::string& name, cDialog& dlg, std::string_view composition = {}) {
    // The view works out the window size from the opened dialog first, so the canvas fits it
    // exactly and the dialog is drawn at 0, 0.
    cDialogView view(*face);
    int w, h;
    view.WindowSize(dlg, w, h);
    plat::Canvas canvas(w, h);
    view.Draw(canvas, dlg, 0, 0, composition);
    EXPECT_EQ(CheckGolden(name, canvas), "") << name;
  }
  // Static, so it can be handed to cMessageBoxDialog as a plain function; with no object to read
  // the face from, it fetches the face itself.
  static int Measure(std::string_view s) { return TextWidth(*DialogFace(), s); }
  plat::FontFace* face = nullptr;
};

TEST_F(DialogGoldenTest, StartupDialog) {
  for (int english : {0, 1}) {
    cBootData boot;
    cStartupDialog dlg(boot, "\x83T\x83\x93\x83v\x83\x8b\x83Q\x81[\x83\x80", english);  // サンプルゲーム
    dlg.Open();
    Expect(english ? "startup_en" : "startup_jp", dlg);
  }
}

TEST_F(DialogGoldenTest, NameEntryDialog) {
  for (int english : {0, 1}) {
    std::string name = kA + "b";
    cNameEntryDialog dlg(&name, english);
    dlg.Open();
    dlg.EditKey(IDC_NAME_EDIT, VK_END);
    // A composition in progress shows underlined at the caret.
    Expect(english ? "name_entry_en" : "name_entry_jp", dlg, english ? "" : "\xe3\x81\x8b");  // か
  }
}

TEST_F(DialogGoldenTest, ReplaySaveDialog) {
  for (int english : {0, 1}) {
    std::string result;
    // The same flag fills both last arguments, so the two images pair English with the previous
    // play and Japanese with the current one.
    cReplaySaveDialog dlg(result, "user_data\\rpl4\\2026_1214_120000_Stage01_CLEAR_.rpl4_996",
                          "user_data\\rpl4\\2026_1214_120000_Stage01.rpl4_996", english, english);
    dlg.Open();
    Expect(english ? "replay_save_en_previous" : "replay_save_jp_current", dlg);
  }
}

TEST_F(DialogGoldenTest, MessageBoxes) {
  cMessageBoxDialog jp("\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H\n",
                       "\x8fI\x97\xb9\x8am\x94"
                       "F",  // 終了しますか？ 終了確認
                       MB_YESNO, 0, Measure);
  jp.Open();
  Expect("message_box_jp", jp);
  cMessageBoxDialog en("Would you like to quit?\n", "End confirmation", MB_YESNO, 1, Measure);
  en.Open();
  Expect("message_box_en", en);
}

TEST_F(DialogGoldenTest, FileChooser) {
  // Two matching files that differ in letter case, a subfolder, and notes.txt, which *.stg4_* does
  // not match, give the list different kinds of entry to treat.
  Touch("data/stg4/b.stg4_002");
  Touch("data/stg4/A.stg4_001");
  Touch("data/stg4/old_ver/x.stg4_001");
  Touch("data/stg4/notes.txt");
  for (int english : {0, 1}) {
    FILEDIALOG req;
    req.strTitle = english ? "load stage file"
                           : "\x83X\x83"
                             "e\x81[\x83W\x83t\x83@\x83"
                             "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";
    req.strFolder = "data\\stg4\\";
    req.strFilterName = "StageFile ( *.stg4_* )";
    req.strPattern = "*.stg4_*";
    cFileChooserDialog dlg(req, english);
    dlg.Open();
    // With no path proposed the focus opens on the list, so these keys move through its entries.
    dlg.Key(VK_DOWN);
    dlg.Key(VK_DOWN);
    dlg.Key(VK_DOWN);
    Expect(english ? "file_chooser_en" : "file_chooser_jp", dlg);
  }
}

}  // namespace
