/*
 * Decides condition lists by trying entries until one settles the result. The tests for
 * characters, items and flows go through OwnerTest, which handles empty lists and the once mark
 * before CheckCondList runs; block tests call CheckCondList directly and keep no mark here.
 * CheckCond either fetches a variable and compares it, or hands status and distance kinds on. A
 * null object fails the kinds that need one, except COND_STATUS, which passes the pointer along.
 */
#include "play/objects/conditions.h"

#include "app/checked.h"
#include "gamedata/flow.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/status_ops.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {

// A stage variable through the checked access.
std::int32_t StageVar(const cStageWorld& w, int index) {
  const std::vector<std::int32_t>& vars = w.m_vStageVar;
  if (index >= 0 && static_cast<std::size_t>(index) < vars.size()) return vars[static_cast<std::size_t>(index)];
  // A bad index is reported, then the first variable is read instead, or 0 when there are none.
  ReportBadIndex('V', index, static_cast<int>(vars.size()), static_cast<int>(sizeof(std::int32_t)));
  return vars.empty() ? 0 : vars.front();
}

template <class Once>
int OwnerTest(cStageWorld& w, const std::vector<cCond>& list, int mode, int once, Once& held, cCharaBase* obj,
              std::int32_t* flowVal) {
  // Comes before the mode, so an empty list holds in mode 1 too, where CheckCondList would return
  // 0.
  if (list.empty()) return 1;
  if (once && held) return 1;
  if (!CheckCondList(w, list, mode, obj, flowVal)) return 0;
  // Set even when once is off, though this function reads it only with once on.
  held = 1;
  return 1;
}

}  // namespace

int CheckCondList(cStageWorld& w, const std::vector<cCond>& list, int mode, cCharaBase* obj, std::int32_t* flowVal) {
  if (mode == 0) {
    for (const cCond& c : list)
      if (!CheckCond(w, c, obj, flowVal)) return 0;
    return 1;
  }
  if (mode == 1) {
    for (const cCond& c : list)
      if (CheckCond(w, c, obj, flowVal)) return 1;
    return 0;
  }
  return 0;
}

int CheckCond(cStageWorld& w, const cCond& cond, cCharaBase* obj, std::int32_t* flowVal) {
  std::int32_t v = 0;
  switch (cond.m_cKind) {
    case COND_COMMONVAR: v = w.Records().recSave.m_vCommonVar.At(cond.m_nVarIndex); break;
    case COND_STAGEVAR: v = StageVar(w, cond.m_nVarIndex); break;
    case COND_CHARAVAR:
      // Fails whatever the comparison is; going on with v at 0 could pass an equality test.
      if (!obj) return 0;
      v = obj->m_vVar.At(cond.m_nVarIndex);
      break;
    case COND_STATUS: return CheckStatusCond(w, cond, obj, flowVal);
    case COND_STATUS2: return obj ? obj->CheckStatusCond2(cond) : 0;
    case COND_STATUS3: return obj ? obj->CheckStatusCond3(cond) : 0;
    case COND_DISTANCE: return obj ? obj->CheckDistanceCond(cond) : 0;
    default: return 0;
  }
  return CompareByOp(v, cond.m_nValue, cond.m_cCompare) ? 1 : 0;
}

bool CheckBlockConds(cStageWorld& w, const std::vector<cCond>& conds, std::uint8_t mode) {
  return CheckCondList(w, conds, mode, w.FirstPlayer(), nullptr) != 0;
}

int CheckCharaConds(cChara& chara) {
  const cCharaDef& d = chara.m_CharaDef;
  return OwnerTest(chara.World(), d.m_vCond, d.m_cCondMode, d.m_bCondOnce, chara.m_bCondMet, &chara, nullptr);
}

int CheckItemConds(cItem& item) {
  const cItemDef& d = item.m_ItemDef;
  cStageWorld& w = item.World();
  return OwnerTest(w, d.m_vCond, d.m_cCondMode, d.m_bCondOnce, item.m_bCondMet, w.FirstPlayer(), nullptr);
}

int CheckFlowConds(cFlowRun& run, cCharaBase* obj) {
  if (!run.m_lpFlow) return 1;
  const cFlow& f = *run.m_lpFlow;
  // obj is dereferenced for its world, so it may be null only when the run has no flow.
  return OwnerTest(obj->World(), f.m_vCond, f.m_cCondMode, f.m_bCondOnce, run.m_bCondMet, obj, &run.m_nFA);
}
