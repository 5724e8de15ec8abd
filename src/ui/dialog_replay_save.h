// The replay-save dialog (resource 105): save the current or the previous play under its cleared or
// its not-cleared file name.
#pragma once

#include <string>

#include "ui/dlg_dialog.h"

inline constexpr int IDD_REPLAYSAVE = 105;
inline constexpr int IDC_REPLAY_CLEARED = 1011;
inline constexpr int IDC_REPLAY_NOTCLEARED = 1002;
inline constexpr int IDC_REPLAY_CANCEL = 1001;
inline constexpr int IDC_REPLAY_LABEL = 1012;

class cReplaySaveDialog : public cDialog {
 public:
  // clearedName and notClearedName: the replay file names (full paths) for the two choices; which:
  // 0 the current play, 1 the previous one. The chosen name goes into result.
  cReplaySaveDialog(std::string& result, std::string clearedName, std::string notClearedName, int which, int english);
  cStaticControl* GetLabel(int id);
  cButtonControl* GetButton(int id);

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void SetText(cControl* control, int id, const std::string& text);

  std::string& m_strResult;
  // The names are kept whole whatever their length (fixed 260-byte buffers would overflow on long
  // stage paths).
  std::string m_strCleared, m_strClearedShown;
  std::string m_strNotCleared, m_strNotClearedShown;
  int m_nWhich;
  bool m_bEnglish;
  CheckedVector<cStaticControl> m_vLabel;
  CheckedVector<cButtonControl> m_vButton;
};
