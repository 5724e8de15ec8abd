/*
 * Runs the file chooser from inside a dialog's initialisation: the mode picks a row of texts and
 * filters, the chooser is asked at once, and the dialog ends with 1 or 0. The result string is
 * both the proposed name for a save and the place the path is written.
 */
#include "ui/dialog_file_select.h"

#include "app/sjis_literal.h"
#include "records/record_file.h"
#include "records/records_state.h"

namespace {

// clang-format off
const DLGDEF kFileSelectDef = {
    IDD_FILESELECT,
    "ファイルの選択"_sjis,
    false,
    53,
    35,
    false,
    {{1075, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0}},
};
// clang-format on

struct FILESELECTMODE {
  const char* szTitle;
  const char* szTitleEnglish;
  const char* szFolder;
  const char* szFilterName;
  const char* szPattern;
  const char* szDefExt;
};

// clang-format off
const FILESELECTMODE kModes[3] = {
    {"ステージファイルの読み込み"_sjis,
     "load stage file", "data\\stg4\\", "StageFile ( *.stg4_* )", "*.stg4_*", "stg4_*"},
    {"リプレイファイルの読み込み"_sjis,
     "load replay file", "user_data\\rpl4\\", "ReplayFile ( *.rpl4_* )", "*.rpl4_*", "rpl4_*"},
    {"リプレイファイルの保存"_sjis,
     "save replay file", "user_data\\rpl4\\", nullptr, nullptr, nullptr},
};
// clang-format on

}  // namespace

cFileSelectDialog::cFileSelectDialog(std::string& result, int mode, int english)
    : cDialog(kFileSelectDef), m_strResult(result), m_nMode(mode), m_bEnglish(english) {}

void cFileSelectDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  UpdateControls();
  // A mode outside 0 to 2 takes row 0: 7 would open a stage file, since the branch below saves
  // only for 2.
  const FILESELECTMODE& m = kModes[m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 0];
  const char* title = m_bEnglish ? m.szTitleEnglish : m.szTitle;
  std::string path;
  int chosen;
  if (m_nMode != FILESELECT_SAVEREPLAY) {
    chosen = OpenFileDialog(0, path, m.szFolder, title, m.szFilterName, m.szPattern, m.szDefExt);
  } else {
    // The save filter depends on the data version, so the table's save row has none: version 8
    // gives the extension rpl4_8 and the pattern *.rpl4_8.
    std::string ext = "rpl4_" + std::to_string(nDataVersion.load());
    path = m_strResult;
    // The last argument, keep, is 1, so the proposed name in path reaches the chooser.
    chosen = SaveFileDialog(0, path, m.szFolder, title, "ReplayFile ( *." + ext + " )", "*." + ext, ext, 1);
  }
  // Written on a cancel too: an open then leaves it empty, because OpenFileDialog clears path
  // first, and a save gives the proposed name back.
  m_strResult = path;
  End(chosen ? 1 : 0);
}
