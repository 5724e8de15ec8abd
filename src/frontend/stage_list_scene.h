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

extern std::vector<FILEENTRY> vecStageFile;

// data\stg4\*.stg4* (every numbered version) in the order the folder lists them.
void BuildStageFileList();

class cStageListScene : public cFileListScene {
 public:
  cStageListScene(cGameRecords& records, cFrontendState& front);
  void Init() override;

 protected:
  int Count() const override { return static_cast<int>(vecStageFile.size()); }
  const std::string& Name(int row) const override { return vecStageFile[static_cast<std::size_t>(row)].strName; }
  const std::string& Path(int row) const override { return vecStageFile[static_cast<std::size_t>(row)].strPath; }
  void DrawMenuSurface() override { DrawList(); }

 private:
  void Select();
};
