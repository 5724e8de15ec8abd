// Replay mode's list: the replay files of the user's replay folder in one of four orders, optionally
// only the cleared stages' ones, the file shown in the file manager, and the chosen replay played.
#pragma once

#include "frontend/file_list_scene.h"
#include "scene/replay_list.h"

class cReplayListScene : public cFileListScene {
 public:
  cReplayListScene(cGameRecords& records, cFrontendState& front);
  void Init() override;

 protected:
  void BuildList() override { BuildReplayList(m_Records); }
  int Count() const override { return static_cast<int>(vecReplayFile.size()); }
  const std::string& Name(int row) const override { return vecReplayFile[static_cast<std::size_t>(row)].strName; }
  const std::string& Path(int row) const override { return vecReplayFile[static_cast<std::size_t>(row)].strPath; }
  void DrawMenuSurface() override;

 private:
  void Select();
  void Rebuild();
};
