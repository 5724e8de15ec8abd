#include "play/stage/stage_files.h"

#include <cstdint>

#include "app/file_utils.h"
#include "app/game_mode.h"
#include "app/path_utils.h"
#include "app/saturate.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "records/data_path.h"
#include "scene/scene_state.h"

namespace {

const std::string& StageExtension() { return DataExt[kStageExt]; }

// A stored stage name ends with the '.' its base form keeps; the formats add their own.
std::string WithoutLastChar(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

}  // namespace

void SetStartingLives(cGameRecords& records, int playMode) {
  if (records.recSystem.m_vNoLivesLimit.At(playMode)) {
    records.recSave.m_nStartLives = records.recSave.m_nLives = kUnlimitedLives;
  } else {
    records.recSave.m_nStartLives = records.recSystem.m_vStartLives.At(playMode);
    // The start lives are the System record's, any int.
    records.recSave.m_nLives = SaturateToInt(std::int64_t{records.recSave.m_nStartLives} - 1);
  }
}

int StartStageFile(cGameRecords& records, const std::string& path, int numbered) {
  std::string stage = path;
  records.recSave.Reset(records.recSystem.m_nStageCount);
  if (!LoadStageFile(records.recStageFile, stage.c_str(), numbered, &records.recStage, &records.recPlayerDef)) return 0;
  records.recSave.m_nSelectStage = 1;
  records.recSave.m_nStageCounter = 1;
  if (bDirectStart.load()) records.recSave.m_nStartLives = records.recSave.m_nLives = kUnlimitedLives;
  else SetStartingLives(records, PLAYMODE_FREE);
  MakeRelativePath(stage, 0);
  records.recSave.SetStage(stage, 0, 0, 0);
  return 1;
}

int BuildStageFileName(const cSaveData& save, std::string& out, int n, int keepName) {
  out.clear();
  // Only a stage played in parts, with a next part and a name, has part files: a name alone gives
  // no part, and "-2.stg4" without one would be looked for in the game folder.
  if (!save.NamesStagePart()) return 0;
  const std::string& ext = StageExtension();
  const bool named = !save.m_strNextStageFile.empty();
  const std::string base = WithoutLastChar(named ? save.m_strNextStageFile : save.m_strStage);
  out = named ? base + "." + ext : base + "-" + std::to_string(n) + "." + ext;
  std::string found;
  if (FindLastNumberedFile(found, out, ext.c_str())) {
    out = found;
    return 1;
  }
  if (!keepName) out.clear();
  return 0;
}
