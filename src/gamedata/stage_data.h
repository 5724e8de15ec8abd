// One stage file (data\stg4\*.stg4_NNN): the stage's settings, its palette, the placed blocks,
// characters and items, the background layers and the names of the stage variables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/checked.h"
#include "gamedata/palette_lists.h"
#include "records/record.h"

// Beyond which the play scene removes objects; margins in blocks beyond the 640×480 view.
class cOutRange : public cRecord {
 public:
  cOutRange() = default;
  cOutRange(std::int32_t on, std::int32_t margin)
      : m_bLeft(on), m_bRight(on), m_bTop(on), m_bBottom(on), m_nLeft(margin), m_nRight(margin), m_nTop(margin),
        m_nBottom(margin) {}
  void RegisterMembers(unsigned version) override;
  bool AnyOn() const { return m_bLeft || m_bRight || m_bTop || m_bBottom; }

  std::int32_t m_bLeft = 0, m_bRight = 0, m_bTop = 0, m_bBottom = 0;
  std::int32_t m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0;
};

class cBgLayer : public cRecord {
 public:
  void RegisterMembers(unsigned version) override;
  // One frame of the layer's own movement: the offset runs against the speed and wraps into the
  // picture's size.
  void StepAutoOffset(std::int32_t pictureW, std::int32_t pictureH);

  std::int32_t m_bVisible = 1;
  std::int32_t m_bFill = 0;
  std::int32_t m_nFillColor = 16;
  std::int32_t m_nDrawGroup = 0;  // 0 behind everything, 1 in front of the objects
  double m_dScrollRateX = 0.1;
  double m_dScrollRateY = 0.1;
  std::int32_t m_bAutoMoveX = 0;
  std::int32_t m_bAutoMoveY = 0;
  double m_dAutoSpeedX = 0.0;
  double m_dAutoSpeedY = 0.0;
  std::string m_strPicture;
  double m_dAutoOffsetX = 0.0;
  double m_dAutoOffsetY = 0.0;
};

class cStageVarInfo : public cRecord {
 public:
  void RegisterMembers(unsigned version) override;
  std::string m_strName;
};

inline constexpr std::int32_t kStageFileTrailer = 123456789;
inline constexpr int kOutRangeCount = 5;
// Sub-steps per frame the hit-check level may ask for: below 1 nothing would move, and far above
// the editor's 10 a frame would never end.
inline constexpr std::int32_t kMaxSubSteps = 1000;

class cStageData : public cRecord, public cPaletteLists {
 public:
  cStageData() { Init(); }
  // A new stage: settings at their defaults, one blank entry per palette list, nothing placed,
  // one filled background layer, five result switches on, the five ranges' defaults.
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override { StageBlocks(v, *this); }
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override { SaveWithSettingsOf(file, *this); }
  // A stage file body whose settings come from `settings` and whose palette and placed lists come
  // from this record (the stage image of a replay file).
  void SaveWithSettingsOf(cRecordWriter& file, cStageData& settings);
  void Normalize();
  void SetHitCheckLevel(std::int32_t level);
  // The first placed character a player operates that has a picture, or -1.
  int FindPlayerChara() const;
  bool HasPlayerChara() const { return FindPlayerChara() >= 0; }
  // The settings of source (stored members, result switches, ranges, layers, variable names); the
  // palette and placed lists are left alone.
  void CopySettingsFrom(cStageData& source);
  void ClearLists();

  std::string m_strName;
  CheckedVector<cBlockDef> m_vPlacedBlock;
  CheckedVector<cCharaDef> m_vPlacedChara;
  CheckedVector<cItemDef> m_vPlacedItem;
  CheckedVector<cBgLayer> m_vBgLayer;
  CheckedVector<cStageVarInfo> m_vVarInfo;
  CheckedVector<std::int32_t> m_vResultSwitch;
  cOutRange m_OutRange[kOutRangeCount];

  std::int32_t m_nWidth = 0;
  std::int32_t m_nReserved1 = 0;
  std::int32_t m_nReserved2 = 0;
  std::int32_t m_nHeight = 0;
  std::int32_t m_bScrollMinX = 0, m_bScrollMaxX = 0, m_bScrollMinY = 0, m_bScrollMaxY = 0;
  std::int32_t m_nScrollMinX = 0, m_nScrollMaxX = 0, m_nScrollMinY = 0, m_nScrollMaxY = 0;
  std::int32_t m_nFps = 0;
  std::int32_t m_bTimeLimit = 0;
  std::int32_t m_nTimeLimit = 0;
  std::int32_t m_nTimeWarning = 0;
  std::int32_t m_bAutoScrollX = 0, m_bAutoScrollY = 0;
  std::int32_t m_nAutoScrollX = 0, m_nAutoScrollY = 0;
  double m_dGravity = 0.0;
  std::int32_t m_nHitCheckLevel = 0;
  std::int32_t m_nCharaPasses = 0;
  std::int32_t m_nBgm = 0;
  std::int32_t m_bBgmLoop = 0;
  std::int32_t m_bBgmContinue = 0;
  std::int32_t m_bDrawLayers = 0;
  std::int32_t m_bCarryIn = 0;
  std::int32_t m_bCarryOut = 0;
  std::int32_t m_bShowStatus = 0;
  std::int32_t m_bResultAutoEnd = 0;
  std::int32_t m_bReplaySave = 0;
  std::int32_t m_bCaption1 = 0;
  std::int32_t m_bCaption2 = 0;
  std::int32_t m_bResultPanel = 0;
  std::int32_t m_bGameOverPicture = 0;
  std::int32_t m_nPlayerWalkW = 0, m_nPlayerWalkH = 0;
  std::int32_t m_nPlayerFlyW = 0, m_nPlayerFlyH = 0;
  std::int32_t m_nPlayerHitW = 0, m_nPlayerHitH = 0;
  std::int32_t m_nPlayerHitFlyW = 0, m_nPlayerHitFlyH = 0;
  std::int32_t m_nPlayerPickW = 0, m_nPlayerPickH = 0;
  std::int32_t m_nPlayerHit2W = 0, m_nPlayerHit2H = 0;
  std::int32_t m_nPlayerAlign = 0;
  std::int32_t m_nPlayerAlign2 = 0;
  std::int32_t m_nPlayerOpt1 = 0, m_nPlayerOpt2 = 0;
  std::int32_t m_nFrameShow[4] = {};  // body, first collision, pick-up, second collision
  std::int32_t m_nFrameColor[4] = {};
  std::int32_t m_nCharaWalkW = 0, m_nCharaWalkH = 0;
  std::int32_t m_nCharaFlyW = 0, m_nCharaFlyH = 0;
  std::int32_t m_nCharaHitW = 0, m_nCharaHitH = 0;
  std::int32_t m_nCharaHitFlyW = 0, m_nCharaHitFlyH = 0;
  std::int32_t m_nCharaBox3W = 0, m_nCharaBox3H = 0;
  std::int32_t m_nCharaOpt1 = 0, m_nCharaOpt2 = 0;
  std::int32_t m_nCharaOpt3 = 0, m_nCharaOpt4 = 0;
  std::int32_t m_nItemBoxW = 0, m_nItemBoxH = 0;
  std::int32_t m_nShotBoxW[4] = {};
  std::int32_t m_nShotBoxH[4] = {};
  std::int32_t m_nReserved3 = 0;
  std::int32_t m_nViewExtraX = 0;
  std::int32_t m_nViewExtraY = 0;
  // Derived from the hit-check level by SetHitCheckLevel (stored as they stand).
  std::int32_t m_nSubSteps = 0;
  double m_dSubSteps = 0.0;
  double m_dSubStepsSq = 0.0;
  double m_dSpeedLimit = 0.0;
  double m_dGravityStep = 0.0;
  double m_dSpeedLimitStep = 0.0;
  std::int32_t m_nSubStepsX8 = 0;
  std::int32_t m_bScreenOnly = 0;
  std::int32_t m_nInvinHitPlayer = 0;
  std::int32_t m_nInvinTimePlayer = 0;
  std::int32_t m_nInvinHitComputer = 0;
  std::int32_t m_nInvinTimeComputer = 0;

  // Run-time only.
  std::string m_strPath;             // the file loaded (or the replay file played back)
  std::int32_t m_bNumbered = 0;      // the last load asked for the highest numbered file
  std::int32_t m_bLoaded = 0;        // set by the loader thread after a whole load
  std::int32_t m_nSubStepTicks = 0;  // sub-steps in a tenth of a second

 private:
  // The class blocks, the settings' ones taken from `settings`.
  void StageBlocks(cBlockVisitor& v, cStageData& settings);
};
