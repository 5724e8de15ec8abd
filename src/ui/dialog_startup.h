// The start-up dialog (resource 103): Direct3D or DirectDraw, and whether to ask again next time.
#pragma once

#include <string>

#include "records/boot_data.h"
#include "records/records_state.h"
#include "ui/dlg_dialog.h"

inline constexpr int IDD_STARTUP = 103;

class cStartupDialog : public cDialog {
 public:
  // title: the game's title, shown as the caption. The choice goes into boot and, on "start", to path.
  cStartupDialog(cBootData& boot, std::string title, int english, std::string path = kBootDataPath);
  // The check box with that id, nullptr when the dialog has none.
  cCheckBox* GetControl(int id);

 protected:
  void OnInitDialog() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  cStaticControl* GetLabel(int id);

  cBootData& m_Boot;
  std::string m_strTitle;
  bool m_bEnglish;
  std::string m_strPath;
  CheckedVector<cCheckBox> m_vCheckBox;
  CheckedVector<cRadioButton> m_vRadio;
  CheckedVector<cStaticControl> m_vLabel;
};

// The start-up step for a Direct3D setting of 2 or more: reads the boot record, asks unless told not
// to, and sets direct3d to 1 (Direct3D) or 0 (DirectDraw). 0 when the user cancelled (start-up ends).
int RunStartupStep(int& direct3d, const std::string& title, int english, cBootData& boot,
                   const std::string& path = kBootDataPath);
