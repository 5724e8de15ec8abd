// Free play's stage list: every stage file of the stage folder by name, the row last played kept
// across runs, and the chosen file started in play.
#pragma once

#include <string>
#include <vector>

#include "frontend/file_list_scene.h"

struct FILEENTRY {
  std::string strPath;  // game path
  std::string strName;  // its file-name part
};

// data\stg4\*.stg4* (every numbered version) in the order the folder lists them.
std::vector<FILEENTRY> ListStageFiles();

class cStageListScene : public cFileListScene {
 public:
  cStageListScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  // The files listed at the last Init.
  const std::vector<FILEENTRY>& Files() const { return m_vFiles; }

 protected:
  void BuildList() override { m_vFiles = ListStageFiles(); }
  int Count() const override { return static_cast<int>(m_vFiles.size()); }
  const std::string& Name(int row) const override { return m_vFiles[static_cast<std::size_t>(row)].strName; }
  const std::string& Path(int row) const override { return m_vFiles[static_cast<std::size_t>(row)].strPath; }
  void DrawMenuSurface() override { DrawList(); }

 private:
  void Select();
  std::vector<FILEENTRY> m_vFiles;
};
