#include "ui/dialog_file_select.h"

#include "records/record_file.h"
#include "records/records_state.h"

namespace {

const DLGDEF kFileSelectDef = {
    IDD_FILESELECT,
    "\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x91I\x91\xf0",  // ファイルの選択
    53,
    35,
    false,
    {{1075, DLGKIND::Picture, nullptr, 7, 7, 20, 21, 0}},
};

struct FILESELECTMODE {
  const char* szTitle;
  const char* szTitleEnglish;
  const char* szFolder;
  const char* szFilterName;
  const char* szPattern;
  const char* szDefExt;
};

const FILESELECTMODE kModes[3] = {
    {"\x83X\x83" "e\x81[\x83W\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",  // ステージファイルの読み込み
     "load stage file", "data\\stg4\\", "StageFile ( *.stg4_* )", "*.stg4_*", "stg4_*"},
    {"\x83\x8a\x83v\x83\x8c\x83" "C\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",  // リプレイファイルの読み込み
     "load replay file", "user_data\\rpl4\\", "ReplayFile ( *.rpl4_* )", "*.rpl4_*", "rpl4_*"},
    {"\x83\x8a\x83v\x83\x8c\x83" "C\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x95\xdb\x91\xb6",  // リプレイファイルの保存
     "save replay file", "user_data\\rpl4\\", nullptr, nullptr, nullptr},
};

}  // namespace

cFileSelectDialog::cFileSelectDialog(std::string& result, int mode, int english)
    : cDialog(kFileSelectDef), m_strResult(result), m_nMode(mode), m_bEnglish(english) {}

void cFileSelectDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  UpdateControls();
  const FILESELECTMODE& m = kModes[m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 0];
  const char* title = m_bEnglish ? m.szTitleEnglish : m.szTitle;
  std::string path;
  int chosen;
  if (m_nMode != FILESELECT_SAVEREPLAY) {
    chosen = OpenFileDialog(0, path, m.szFolder, title, m.szFilterName, m.szPattern, m.szDefExt);
  } else {
    std::string ext = "rpl4_" + std::to_string(nDataVersion.load());
    path = m_strResult;
    chosen = SaveFileDialog(0, path, m.szFolder, title, "ReplayFile ( *." + ext + " )", "*." + ext, ext, 1);
  }
  m_strResult = path;
  End(chosen ? 1 : 0);
}
