#include "gamedata/stage_data.h"

#include <algorithm>
#include <cmath>

#include "gamedata/data_refs.h"
#include "gamedata/game_records.h"
#include "gamedata/map_geometry.h"
#include "records/record_blocks.h"

void cOutRange::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bLeft)
    REC_MEMBER(m_bRight, 125)
    REC_MEMBER(m_bTop, 125)
    REC_MEMBER(m_bBottom, 125)
    REC_MEMBER(m_nLeft)
    REC_MEMBER(m_nRight)
    REC_MEMBER(m_nTop)
    REC_MEMBER(m_nBottom);
  // clang-format on
}

void cBgLayer::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bVisible, 62)
    REC_MEMBER(m_bFill)
    REC_MEMBER(m_nFillColor)
    REC_MEMBER_IN(m_nDrawGroup, 0, 1)  // behind the objects or in front of them
    REC_DROPPED(std::int32_t, "old scroll rate x", 0, 61)
    REC_DROPPED(std::int32_t, "old scroll rate y", 0, 61)
    REC_MEMBER(m_dScrollRateX, 61)
    REC_MEMBER(m_dScrollRateY, 61)
    REC_MEMBER(m_bAutoMoveX, 61)
    REC_MEMBER(m_bAutoMoveY, 61)
    REC_MEMBER(m_dAutoSpeedX, 876)
    REC_MEMBER(m_dAutoSpeedY, 876)
    REC_DROPPED(std::int32_t, "old offset x", 61, 62)
    REC_DROPPED(std::int32_t, "old offset y", 61, 62)
    // Every stage start sets the offsets to 0, so a stored one that is no number is no damage.
    REC_MEMBER_OR(m_dAutoOffsetX, 0.0, 62)
    REC_MEMBER_OR(m_dAutoOffsetY, 0.0, 62)
    REC_STRING(m_strPicture);
  // clang-format on
}

namespace {
// Wraps v into [0, size); a size of 0 or less leaves nothing to wrap into.
double WrapInto(double v, std::int32_t size) {
  if (size <= 0) return 0.0;
  double r = std::fmod(v, static_cast<double>(size));
  return r < 0 ? r + size : r;
}
}  // namespace

void cBgLayer::StepAutoOffset(std::int32_t pictureW, std::int32_t pictureH) {
  if (m_bAutoMoveX) m_dAutoOffsetX = WrapInto(m_dAutoOffsetX - m_dAutoSpeedX, pictureW);
  if (m_bAutoMoveY) m_dAutoOffsetY = WrapInto(m_dAutoOffsetY - m_dAutoSpeedY, pictureH);
}

void cStageVarInfo::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName);
  // clang-format on
}

void cStageData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nWidth)
    REC_MEMBER(m_nReserved1)
    REC_MEMBER(m_nReserved2)
    REC_MEMBER(m_nHeight)
    REC_MEMBER(m_bScrollMinX)
    REC_MEMBER(m_bScrollMaxX)
    REC_MEMBER(m_bScrollMinY)
    REC_MEMBER(m_bScrollMaxY)
    REC_MEMBER(m_nScrollMinX)
    REC_MEMBER(m_nScrollMaxX)
    REC_MEMBER(m_nScrollMinY)
    REC_MEMBER(m_nScrollMaxY)
    REC_MEMBER(m_nFps)
    REC_MEMBER(m_bTimeLimit)
    REC_MEMBER_IN(m_nTimeLimit, 0, 999)  // the timer shows three digits
    REC_MEMBER(m_nTimeWarning)
    REC_MEMBER(m_bAutoScrollX)
    REC_MEMBER(m_bAutoScrollY)
    REC_MEMBER(m_nAutoScrollX)
    REC_MEMBER(m_nAutoScrollY)
    REC_MEMBER(m_dGravity)
    REC_MEMBER(m_nHitCheckLevel)
    REC_MEMBER_IN(m_nCharaPasses, 0, 5)  // every sub-step, or 1 to 5 of them
    REC_MEMBER(m_nBgm)
    REC_MEMBER(m_bBgmLoop, 166)
    REC_MEMBER(m_bBgmContinue, 199)
    REC_MEMBER(m_bDrawLayers)
    REC_MEMBER(m_bCarryIn)
    REC_MEMBER(m_bCarryOut)
    REC_MEMBER(m_bShowStatus, 183)
    REC_MEMBER(m_bResultAutoEnd, 184)
    REC_MEMBER(m_bReplaySave, 968)
    REC_MEMBER(m_bCaption1)
    REC_MEMBER(m_bCaption2, 225)
    REC_MEMBER(m_bResultPanel)
    REC_MEMBER(m_bGameOverPicture)
    REC_MEMBER(m_nPlayerWalkW, 200)
    REC_MEMBER(m_nPlayerWalkH, 200)
    REC_MEMBER(m_nPlayerFlyW, 200)
    REC_MEMBER(m_nPlayerFlyH, 200)
    REC_MEMBER(m_nPlayerHitW)
    REC_MEMBER(m_nPlayerHitH)
    REC_MEMBER(m_nPlayerHitFlyW, 155)
    REC_MEMBER(m_nPlayerHitFlyH, 155)
    REC_MEMBER(m_nPlayerPickW)
    REC_MEMBER(m_nPlayerPickH)
    REC_MEMBER(m_nPlayerHit2W)
    REC_MEMBER(m_nPlayerHit2H)
    // Choices from the editor's lists: the body box centred or at the bottom; each shown box hidden,
    // filled or outlined, in one of eight colours.
    REC_MEMBER_IN(m_nPlayerAlign, 0, 1, 200)
    REC_MEMBER_IN(m_nPlayerAlign2, 0, 1, 200)
    REC_MEMBER(m_nPlayerOpt1, 155)
    REC_MEMBER(m_nPlayerOpt2, 155)
    // Only the first box's display and colour came later; each entry is a member of its own.
    REC_MEMBER_IN(m_nFrameShow[0], 0, 2, 200)
    REC_MEMBER_IN(m_nFrameShow[1], 0, 2)
    REC_MEMBER_IN(m_nFrameShow[2], 0, 2)
    REC_MEMBER_IN(m_nFrameShow[3], 0, 2)
    REC_MEMBER_IN(m_nFrameColor[0], 0, 7, 200)
    REC_MEMBER_IN(m_nFrameColor[1], 0, 7)
    REC_MEMBER_IN(m_nFrameColor[2], 0, 7)
    REC_MEMBER_IN(m_nFrameColor[3], 0, 7)
    REC_MEMBER(m_nCharaWalkW, 200)
    REC_MEMBER(m_nCharaWalkH, 200)
    REC_MEMBER(m_nCharaFlyW, 200)
    REC_MEMBER(m_nCharaFlyH, 200)
    REC_MEMBER(m_nCharaHitW)
    REC_MEMBER(m_nCharaHitH)
    REC_MEMBER(m_nCharaHitFlyW, 155)
    REC_MEMBER(m_nCharaHitFlyH, 155)
    REC_MEMBER(m_nCharaBox3W)
    REC_MEMBER(m_nCharaBox3H)
    REC_MEMBER(m_nCharaOpt1, 200)
    REC_MEMBER(m_nCharaOpt2, 200)
    REC_MEMBER(m_nCharaOpt3, 155)
    REC_MEMBER(m_nCharaOpt4, 155)
    REC_MEMBER(m_nItemBoxW)
    REC_MEMBER(m_nItemBoxH)
    REC_MEMBER(m_nShotBoxW[0])
    REC_MEMBER(m_nShotBoxH[0])
    REC_MEMBER(m_nShotBoxW[1])
    REC_MEMBER(m_nShotBoxH[1])
    REC_MEMBER(m_nShotBoxW[2])
    REC_MEMBER(m_nShotBoxH[2])
    REC_MEMBER(m_nShotBoxW[3])
    REC_MEMBER(m_nShotBoxH[3])
    REC_MEMBER(m_nReserved3)
    REC_MEMBER(m_nViewExtraX)
    REC_MEMBER(m_nViewExtraY)
    REC_MEMBER(m_nSubSteps)
    // Recomputed from the hit-check level before play reads them: a stored one that is no number
    // is no damage.
    REC_MEMBER_OR(m_dSubSteps, 0.0)
    REC_MEMBER_OR(m_dSubStepsSq, 0.0)
    REC_MEMBER_OR(m_dSpeedLimit, 0.0)
    REC_MEMBER_OR(m_dGravityStep, 0.0)
    REC_MEMBER_OR(m_dSpeedLimitStep, 0.0)
    REC_MEMBER(m_nSubStepsX8)
    REC_MEMBER(m_bScreenOnly)
    REC_MEMBER(m_nInvinHitPlayer)
    REC_MEMBER(m_nInvinTimePlayer)
    REC_MEMBER(m_nInvinHitComputer)
    REC_MEMBER(m_nInvinTimeComputer)
    REC_STRING(m_strName);
  // clang-format on
}

void cStageData::Init() {
  Clear();
  m_nFps = 60;
  m_nTimeLimit = 200;
  m_nTimeWarning = 20;
  m_dGravity = 0.4;
  m_nHitCheckLevel = 10;
  m_bDrawLayers = 1;
  m_bShowStatus = 1;
  m_bCaption2 = 1;
  m_bResultPanel = 1;
  m_bGameOverPicture = 1;
  m_nPlayerWalkW = 16, m_nPlayerWalkH = 24;
  m_nPlayerFlyW = 16, m_nPlayerFlyH = 16;
  m_nPlayerHitW = 16, m_nPlayerHitH = 24;
  m_nPlayerHitFlyW = 16, m_nPlayerHitFlyH = 16;
  m_nPlayerPickW = 12, m_nPlayerPickH = 8;
  m_nPlayerHit2W = 16, m_nPlayerHit2H = 16;
  m_nPlayerAlign = 1;
  m_nPlayerOpt1 = 1;
  m_nCharaWalkW = 16, m_nCharaWalkH = 24;
  m_nCharaFlyW = 16, m_nCharaFlyH = 16;
  m_nCharaHitW = 12, m_nCharaHitH = 24;
  m_nCharaHitFlyW = 12, m_nCharaHitFlyH = 16;
  m_nCharaBox3W = 30, m_nCharaBox3H = 30;
  m_nCharaOpt1 = 1;
  m_nCharaOpt3 = 1;
  m_nItemBoxW = 28, m_nItemBoxH = 28;
  for (int k = 0; k < 4; ++k) m_nShotBoxW[k] = m_nShotBoxH[k] = 16;
  m_nReserved3 = 1;
  m_bScreenOnly = 1;
  m_nInvinHitPlayer = 30;
  m_nInvinHitComputer = 30;

  ClearLists();
  InitLists();
  m_vBgLayer.assign(1, cBgLayer());
  m_vBgLayer.front().m_bFill = 1;
  m_vVarInfo.clear();
  m_vResultSwitch.assign(5, 1);
  for (int k = 0; k < 3; ++k) m_OutRange[k] = cOutRange();
  m_OutRange[3] = cOutRange(1, 0);
  m_OutRange[4] = cOutRange(1, 10);
}

void cStageData::ClearLists() {
  m_vPlacedBlock.clear();
  m_vPlacedChara.clear();
  m_vPlacedItem.clear();
  ClearPalette();
}

namespace {
// int32 n (0: none, negative: damage), then n times an int32 that nothing reads (written 0) and a definition.
template <class T>
class cPlacedListBlock final : public cRecordBlock {
 public:
  explicit cPlacedListBlock(CheckedVector<T>& list) : m_list(list) {}
  int Read(cRecordReader& file) override {
    std::int32_t count;
    if (!file.ReadInt32(count)) return 0;
    // No writer stores a negative count.
    if (count < 0) {
      file.SetDamaged();
      return 0;
    }
    CheckedVector<T> read;
    if (count > 0) {
      // The dropped int32 and the definition's two counts.
      if (static_cast<std::size_t>(count) > file.Remaining() / 12) {
        file.SetDamaged();
        return 0;
      }
      for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t unused;
        if (!file.ReadInt32(unused, nullptr, "unused")) return 0;
        read.emplace_back();
        if (!read.back().Load(file)) return 0;
      }
    }
    m_list = std::move(read);
    return 1;
  }
  void Write(cRecordWriter& file) override {
    file.WriteInt32(static_cast<std::int32_t>(m_list.size()));
    for (T& d : m_list) {
      file.WriteInt32(0);
      d.Save(file);
    }
  }
  void Dump(cRecordDump& dump, const char* name) override { dump.Records(name, m_list); }

 private:
  CheckedVector<T>& m_list;
};

const RecordFixup<cStageData> kStageFixups[] = {
    {155,
     [](cStageData& s) {
       s.m_nPlayerHitFlyW = s.m_nPlayerHitW, s.m_nPlayerHitFlyH = s.m_nPlayerHitH;
       s.m_nCharaHitFlyW = s.m_nCharaHitW, s.m_nCharaHitFlyH = s.m_nCharaHitH;
       s.m_nPlayerOpt1 = s.m_nPlayerOpt2 = s.m_nCharaOpt3 = s.m_nCharaOpt4 = 0;
     }},
    {166, [](cStageData& s) { s.m_bBgmLoop = 1; }},
    {181,
     [](cStageData& s) {
       s.m_vResultSwitch.resize(5, 0);
       s.m_vResultSwitch[3] = s.m_vResultSwitch[4] = 0;
     }},
    {183, [](cStageData& s) { s.m_bShowStatus = 1; }},
    {184, [](cStageData& s) { s.m_bResultAutoEnd = 0; }},
    {199, [](cStageData& s) { s.m_bBgmContinue = 0; }},
    {200,
     [](cStageData& s) {
       s.m_nPlayerWalkW = 16, s.m_nPlayerWalkH = 24, s.m_nPlayerFlyW = 16, s.m_nPlayerFlyH = 16;
       s.m_nPlayerAlign = 1, s.m_nPlayerAlign2 = 0;
       s.m_nFrameShow[0] = 0;
       s.m_nFrameColor[0] = 5;
       s.m_nCharaWalkW = 16, s.m_nCharaWalkH = 30, s.m_nCharaFlyW = 16, s.m_nCharaFlyH = 30;
       s.m_nCharaOpt1 = 1, s.m_nCharaOpt2 = 1;
     }},
    {225, [](cStageData& s) { s.m_bCaption2 = 0; }},
    {754, [](cStageData& s) { s.m_vVarInfo.resize(1000); }},
    {876,
     [](cStageData& s) {
       // The auto-moving layers' rate was their speed; the picture then moved with the camera.
       for (cBgLayer& l : s.m_vBgLayer) {
         if (l.m_bAutoMoveX) l.m_dAutoSpeedX = l.m_dScrollRateX, l.m_dScrollRateX = 1.0;
         if (l.m_bAutoMoveY) l.m_dAutoSpeedY = l.m_dScrollRateY, l.m_dScrollRateY = 1.0;
       }
     }},
    {968, [](cStageData& s) { s.m_bReplaySave = 1; }},
};
}  // namespace

// The palette loads in place: its definitions inherit from what is already there, and the placed
// definitions after it from the palette.
void cStageData::StageBlocks(cBlockVisitor& v, cStageData& settings) {
  cPlacedListBlock<cBlockDef> placedBlock(m_vPlacedBlock);
  cPlacedListBlock<cCharaDef> placedChara(m_vPlacedChara);
  cPlacedListBlock<cItemDef> placedItem(m_vPlacedItem);
  v.Values("m_vResultSwitch", settings.m_vResultSwitch, EmptyBlock::ZeroKeepsOld)
      .Record("m_OutRange[0]", settings.m_OutRange[0])
      .Record("m_OutRange[1]", settings.m_OutRange[1])
      .Record("m_OutRange[2]", settings.m_OutRange[2])
      .Record("m_OutRange[3]", settings.m_OutRange[3])
      .Record("m_OutRange[4]", settings.m_OutRange[4]);
  ListBlocks(v);
  v.Block("m_vPlacedBlock", placedBlock);
  v.Block("m_vPlacedChara", placedChara);
  v.Block("m_vPlacedItem", placedItem);
  v.Records("m_vBgLayer", settings.m_vBgLayer)
      .Records("m_vVarInfo", settings.m_vVarInfo)
      .Marker("trailer", kStageFileTrailer, 173);
}

int cStageData::Load(cRecordReader& file) {
  // Not reset first: what an older file lacks keeps its value until a fix-up sets it.
  if (!LoadMembers(file)) return 0;
  // The play scene sizes the block map from these; a size no stage can have is damage.
  MAPGEOMETRY geometry;
  if (!GetMapGeometry(m_nWidth, m_nHeight, geometry)) {
    file.SetDamaged();
    return 0;
  }
  if (!LoadBlocks(file)) return 0;
  // Entry 0 of a palette list is the reference to nothing: whatever the file holds there goes. No
  // definition inherits from index 0, so this after the placed lists is the same as before them.
  BlankFirstEntries();
  if (!ApplyFixups(*this, file, kStageFixups)) return 0;
  Normalize();
  return 1;
}

void cStageData::SaveWithSettingsOf(cRecordWriter& file, cStageData& settings) {
  Normalize();
  settings.SaveMembers(file);
  cBlockWriter writer(file);
  StageBlocks(writer, settings);
}

void cStageData::Normalize() {
  // Clamped down only, to what the 20 × 15 block view can show.
  auto clampDown = [](std::int32_t& limit, std::int32_t size, std::int32_t view) {
    limit = static_cast<std::int32_t>(std::min<std::int64_t>(limit, std::int64_t{size} - view));
  };
  clampDown(m_nScrollMinX, m_nWidth, 20);
  clampDown(m_nScrollMaxX, m_nWidth, 1);
  clampDown(m_nScrollMinY, m_nHeight, 15);
  clampDown(m_nScrollMaxY, m_nHeight, 1);
  // Always the stage being played, whichever record is normalised.
  GameRecords().recStageFile.SetHitCheckLevel(GameRecords().recStageFile.m_nHitCheckLevel);
  if (!HoldsRef(m_nBgm, DataRefs().ListSize(DbList::Bgm))) m_nBgm = 0;
  GrowLists();
  ValidateEntries();
  for (cBlockDef& d : m_vPlacedBlock) d.Validate(), d.ValidateItemRef();
  for (cCharaDef& d : m_vPlacedChara) d.Validate(), d.ValidatePaletteRefs();
  for (cItemDef& d : m_vPlacedItem) d.Validate(), d.ValidatePaletteRefs();
}

void cStageData::SetHitCheckLevel(std::int32_t level) {
  // Levels 11..19 are the fast levels: fewer sub-steps with the speed limit of level 10.
  const std::int32_t steps = level >= 11 && level <= 19 ? level - 10 : std::clamp(level, 1, kMaxSubSteps);
  m_nHitCheckLevel = level >= 11 && level <= 19 ? level : steps;
  const double n = steps;
  m_nSubSteps = steps;
  m_dSubSteps = n;
  m_nSubStepTicks = 6 * steps;
  m_dSubStepsSq = n * n;
  m_dSpeedLimit = level >= 11 && level <= 19 ? 60.0 : 6.0 * n;
  m_nSubStepsX8 = 8 * steps;
  m_dSpeedLimitStep = m_dSpeedLimit / n;
  m_dGravityStep = m_dGravity / (n * n);
}

int cStageData::FindPlayerChara() const {
  for (std::size_t i = 0; i < m_vPlacedChara.size(); ++i)
    if (m_vPlacedChara[i].m_nGraphic != 0 && m_vPlacedChara[i].m_cOperator == OPERATOR_PLAYER)
      return static_cast<int>(i);
  return -1;
}

void cStageData::CopySettingsFrom(cStageData& source) {
  if (&source == this) return;
  CopyFrom(source);
  m_vBgLayer = source.m_vBgLayer;
  m_vVarInfo = source.m_vVarInfo;
  for (int k = 0; k < kOutRangeCount; ++k) m_OutRange[k].CopyFrom(source.m_OutRange[k]);
  m_vResultSwitch = source.m_vResultSwitch;
}
