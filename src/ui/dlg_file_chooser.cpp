/*
 * Lets the user pick one file out of one folder at a time, to open or to save. Fill reads the
 * folder into m_vEntry and into the list box in the same order, so one index serves for both;
 * Enter changes the folder and calls Fill again. OnCommand copies a selected file's name into the
 * name field, and Accept takes the name from there. The caller's request receives the path in
 * Accept, just before End(1); cancelling ends with 0 and leaves it unchanged.
 */
#include "ui/dlg_file_chooser.h"

#include "app/file_utils.h"
#include "app/path_utils.h"
#include "app/sjis_literal.h"
#include "platform/fs.h"
#include "platform/host_path.h"

// The chooser's own words are the window system's, in its Japanese and its English form; the title and
// the filter are the caller's.
struct CHOOSERWORDS {
  const char* szNameLabel;
  const char* szOpen;
  const char* szSave;
  const char* szCancel;
  const char* szExists;    // after the file's name and a blank
  const char* szNotFound;  // on the line after the file's name
};

namespace {

const CHOOSERWORDS kJapanese = {
    "ファイル名:"_sjis,
    "開く"_sjis,
    "保存"_sjis,
    "キャンセル"_sjis,
    "は既に存在します。\n上書きしますか?"_sjis,
    "ファイルが見つかりません。"_sjis,
};

const CHOOSERWORDS kEnglish = {
    "File name:",
    "Open",
    "Save",
    "Cancel",
    "already exists.\nDo you want to replace it?",
    "File not found.\nCheck the file name and try again.",
};

// Positions are in dialog units; the list, the name field and the cancel button share the right
// edge 252 (8 + 244, 54 + 198, 196 + 56). OnInitDialog fills in the words, as they depend on the
// language and the request.
const DLGDEF kChooserDef = {
    0,
    "",
    true,
    260,
    196,
    true,
    {
        {IDC_CHOOSER_FOLDER, DLGKIND::Label, "", 8, 6, 244, 10, 0},
        {IDC_CHOOSER_LIST, DLGKIND::ListBox, "", 8, 18, 244, 120, DLGS_BORDER | DLGS_TABSTOP},
        {IDC_CHOOSER_NAMELABEL, DLGKIND::Label, "", 8, 146, 44, 10, 0},
        {IDC_CHOOSER_NAME, DLGKIND::Edit, "", 54, 144, 198, 13, DLGS_BORDER | DLGS_TABSTOP},
        {IDC_CHOOSER_FILTER, DLGKIND::Label, "", 8, 162, 244, 10, 0},
        {IDC_CHOOSER_ACCEPT, DLGKIND::PushButton, "", 132, 176, 56, 15, DLGS_DEFAULT | DLGS_TABSTOP},
        {IDC_CHOOSER_CANCEL, DLGKIND::PushButton, "", 196, 176, 56, 15, DLGS_TABSTOP},
    },
};

bool HasSeparator(const std::string& s) { return FindLastSeparator(s) != std::string::npos; }

bool IsFolderPath(const std::string& path) { return plat::IsDirectory(plat::HostPath(path)); }

}  // namespace

// The request is held by reference and written in Accept, so it must outlive the dialog.
cFileChooserDialog::cFileChooserDialog(FILEDIALOG& request, int english)
    : cDialog(kChooserDef), m_Request(request), m_Words(english ? kEnglish : kJapanese) {
  m_strFolder = request.strFolder;
  // File names are appended straight to the folder, so it must be empty or end in a separator:
  // "replay" becomes "replay\".
  if (!m_strFolder.empty() && !EndsWithSeparator(m_strFolder)) m_strFolder += '\\';
}

void cFileChooserDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  SetCaption(m_Request.strTitle);
  SetItemText(IDC_CHOOSER_NAMELABEL, m_Words.szNameLabel);
  SetItemText(IDC_CHOOSER_ACCEPT, m_Request.bSave ? m_Words.szSave : m_Words.szOpen);
  SetItemText(IDC_CHOOSER_CANCEL, m_Words.szCancel);
  SetItemText(IDC_CHOOSER_FILTER, m_Request.strFilterName);
  std::string name = m_Request.strPath;
  PathStripDir(name);
  SetItemText(IDC_CHOOSER_NAME, name);
  Fill();
  SetFocus(m_Request.bSave ? IDC_CHOOSER_NAME : IDC_CHOOSER_LIST);
  // Both ends of the selection go to the end of the text: a caret there and nothing selected.
  if (DLGITEM* edit = GetDlgItem(IDC_CHOOSER_NAME))
    edit->nSelStart = edit->nSelEnd = static_cast<int>(edit->strText.size());
}

void cFileChooserDialog::Fill() {
  m_vEntry.clear();
  std::vector<plat::NamedEntry> all;
  plat::ListDirectorySorted(m_strFolder.empty() ? std::string(".") : plat::HostPath(m_strFolder), all);
  // The game folder is the top: its parent is never offered.
  if (!m_strFolder.empty()) m_vEntry.push_back({"..", true});
  for (const plat::NamedEntry& e : all)
    if (e.isDirectory) m_vEntry.push_back({e.cp932, true});
  // "*.rpy" is cut to "rpy" for ListFiles; a pattern of another form is passed as it stands.
  std::string ext = m_Request.strPattern.rfind("*.", 0) == 0 ? m_Request.strPattern.substr(2) : m_Request.strPattern;
  std::vector<std::string> files;
  ListFiles(files, m_strFolder.empty() ? "." : m_strFolder, ext);
  for (std::string& f : files) {
    // Folders already have their entries from the loop above. The test needs the path with its
    // folder, so it comes before PathStripDir.
    if (IsFolderPath(f)) continue;
    PathStripDir(f);
    m_vEntry.push_back({f, false});
  }
  DLGITEM* list = GetDlgItem(IDC_CHOOSER_LIST);
  list->vList.clear();
  // The backslash marks a folder on screen; strName keeps the bare name, which Enter needs.
  for (const ENTRY& e : m_vEntry) list->vList.push_back(e.bFolder ? e.strName + "\\" : e.strName);
  list->nListSel = -1;
  list->nListTop = 0;
  SetItemText(IDC_CHOOSER_FOLDER, m_strFolder.empty() ? "." : m_strFolder);
}

// folderName can refer to a string inside m_vEntry, which Fill clears, so it must be used up
// before Fill runs.
void cFileChooserDialog::Enter(const std::string& folderName) {
  if (folderName == "..") {
    // The closing separator comes off first, so that the last folder stands where a file name
    // would: "replay\old\" becomes "replay\old", and "old" is the part removed.
    std::string up = m_strFolder.substr(0, m_strFolder.size() - 1);
    PathRemoveFileName(up);
    m_strFolder = up;
  } else {
    m_strFolder += folderName + "\\";
  }
  Fill();
}

void cFileChooserDialog::Accept() {
  DLGITEM* list = GetDlgItem(IDC_CHOOSER_LIST);
  // With the focus on the list, a selected folder takes precedence over the name field.
  if (Focus() == IDC_CHOOSER_LIST && list->nListSel >= 0 &&
      m_vEntry[static_cast<std::size_t>(list->nListSel)].bFolder) {
    Enter(m_vEntry[static_cast<std::size_t>(list->nListSel)].strName);
    return;
  }
  std::string name = GetDlgItem(IDC_CHOOSER_NAME)->strText;
  // One folder: a name with a folder part is not taken.
  if (name.empty() || HasSeparator(name) || name == "." || name == "..") return;
  // When saving, "stage1" with the extension "rpy" becomes "stage1.rpy". A name that already has a
  // dot is kept, and an extension with a wildcard is not appended.
  if (m_Request.bSave && name.find('.') == std::string::npos && !m_Request.strDefExt.empty() &&
      m_Request.strDefExt.find_first_of("*?") == std::string::npos)
    name += "." + m_Request.strDefExt;
  std::string path = m_strFolder + name;
  if (IsFolderPath(path)) {
    Enter(name);
    SetItemText(IDC_CHOOSER_NAME, "");
    return;
  }
  bool exists = FileExists(path);
  if (m_Request.bSave && exists) {
    // An answer other than Yes goes back to the chooser with the request still untouched.
    if (DialogHost().MessageBox(name + " " + m_Words.szExists, Caption(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  } else if (!m_Request.bSave && !exists) {
    DialogHost().MessageBox(name + "\n" + m_Words.szNotFound, Caption(), MB_OK | MB_ICONWARNING);
    return;
  }
  m_Request.strPath = path;
  End(1);
}

void cFileChooserDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  const int id = CommandId(wParam);
  const unsigned code = CommandCode(wParam);
  if (id == IDC_CHOOSER_LIST) {
    DLGITEM* list = GetDlgItem(IDC_CHOOSER_LIST);
    if (list->nListSel < 0) return;
    const ENTRY& e = m_vEntry[static_cast<std::size_t>(list->nListSel)];
    if (code == LBN_SELCHANGE && !e.bFolder) SetItemText(IDC_CHOOSER_NAME, e.strName);
    // Accept can refill m_vEntry through Enter, which leaves e dangling, so nothing may read e
    // after this call.
    if (code == LBN_DBLCLK) Accept();
    return;
  }
  if (code != BN_CLICKED) return;
  if (id == IDC_CHOOSER_ACCEPT || id == IDOK) Accept();
  if (id == IDC_CHOOSER_CANCEL) End(0);
  // Escape (IDCANCEL) never comes: the chooser runs inside the dialog that asked for the file, whose
  // keyboard hook swallows it (cHook).
}
