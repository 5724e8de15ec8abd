/*
 * Changes a command's settings from variables. DoArrange stores an arrange command's parameters in
 * a queue, on the player for the item set and on the current flow otherwise. ApplyFlowArranges and
 * ApplyObjArranges walk one queue in order and hand the entries to ApplyArrange, which reads the
 * setting through ParamTable, combines it with the variable, limits it, checks it and writes it
 * back. Applying reads the queue and leaves its entries in place.
 */
#include "play/objects/arrange.h"

#include "app/report.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "play/flow/flow_run.h"
#include "play/flow/param_desc.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {

enum : int { SRC_COMMON = 0, SRC_STAGE = 1, SRC_CHARA = 2, SRC_FLOW = 3 };

// The operand of an entry; false when its variable does not exist.
bool Operand(const cStageWorld& w, const std::vector<std::int32_t>& e, cCharaBase* obj, std::int32_t& out) {
  const int n = e[4];
  // Variable numbers start at 1; an entry cannot reach element 0 of a table.
  if (n <= 0) return false;
  const auto from = [&](const auto& vars) {
    if (static_cast<std::size_t>(n) >= vars.size()) return false;
    out = vars[static_cast<std::size_t>(n)];
    return true;
  };
  switch (e[3]) {
    case SRC_COMMON: return from(w.Records().recSave.m_vCommonVar);
    case SRC_STAGE: return from(w.m_vStageVar);
    case SRC_CHARA: return obj && from(obj->m_vVar);
    case SRC_FLOW: {
      // A pair of values that exists only while m_lpFlowVal is set: number 1 reads pair[0] and
      // number 2 reads pair[1].
      const std::int32_t* pair = w.m_lpFlowVal;
      if (!pair || n > 2) return false;
      out = pair[n - 1];
      DebugErrorBoxf("nValNum = %d, nPoint = %d", n, out);
      return true;
    }
    default: return false;
  }
}

// The limits of a formation or trajectory parameter follow the command's formation or trajectory.
void SpecificLimits(const cFlowCmd& cmd, int kind, int index, std::int32_t& lo, std::int32_t& hi) {
  if (!cmd.m_spShot) return;
  const cEdShot& s = *cmd.m_spShot;
  // The index of the first of three formation parameters, which differs by kind. For kind 14 it is
  // 3, so index 4 takes entry 4 - 3 = 1 of the formation's row.
  int first = -1;
  if (kind == 11 || kind == 15) first = 2;
  if (kind == 13) first = 1;
  if (kind == 14) first = 3;
  if (first >= 0 && index >= first && index < first + 3 && s.m_cForm >= 0 && s.m_cForm < kShotFormCount) {
    lo = ShotFormParam[s.m_cForm][index - first].nMin;
    hi = ShotFormParam[s.m_cForm][index - first].nMax;
  }
  if (kind == 11 && index >= 16 && index <= 18 && s.m_cPathOrSword >= 0 && s.m_cPathOrSword < kShotPathCount) {
    lo = ShotPathParam[s.m_cPathOrSword][index - 16].nMin;
    hi = ShotPathParam[s.m_cPathOrSword][index - 16].nMax;
  }
}

// A list of 120 accepts 0 to 119, and an empty list accepts nothing.
bool Below(std::int32_t v, std::size_t size) { return v >= 0 && static_cast<std::size_t>(v) < size; }

const cPaletteLists* Palette(const cGameRecords& records, int source) {
  if (source == 0) return &records.recCommonPalette;
  if (source == 1) return &records.recStageFile;
  return nullptr;
}

// Whether the new value names something that exists, where the setting selects from a list.
bool RefersToSomething(const cStageWorld& w, const cFlowCmd& cmd, int kind, int index, std::int32_t v) {
  const cDatabase& db = w.Records().recDatabase;
  const PARAMDESC& d = ParamTable().vDesc.At(kind).At(index);
  if (d.nTarget == PARAM_SOUND || (kind == 35 && index == 0)) return Below(v, db.m_vSound.size());
  const cEdShot* shot = cmd.m_spShot ? &*cmd.m_spShot : nullptr;
  if ((kind == 11 && index == 30) || (kind == 12 && index == 4) || (kind == 29 && index == 0))
    return Below(v, db.m_vEffect.size());
  if ((kind == 11 && index == 31) || (kind == 12 && index == 5)) {
    // The item palette is stored one higher than Palette expects: 1 is the common palette, 2 the
    // stage's, and 0 gives null, which refuses the value. m_cPalette below is passed without this
    // shift.
    const cPaletteLists* p = shot ? Palette(w.Records(), shot->m_cItemPalette - 1) : nullptr;
    return p && Below(v, p->m_vItemDef.size());
  }
  if (index == 0 && kind >= 13 && kind <= 15) {
    const cPaletteLists* p = shot ? Palette(w.Records(), shot->m_cPalette) : nullptr;
    if (!p) return false;
    if (kind == 13) return Below(v, p->m_vBlockDef.size());
    if (kind == 14) return Below(v, p->m_vCharaDef.size());
    return Below(v, p->m_vItemDef.size());
  }
  if (kind == 25 && index == 0) {
    const cPaletteLists* p = Palette(w.Records(), cmd.m_vParam.empty() ? -1 : cmd.m_vParam[0]);
    return p && Below(v, p->m_vItemDef.size());
  }
  if (kind == 26 && index == 0) {
    // The first parameter decides which range the value selects from, so it is read from the
    // command as earlier entries have left it.
    const bool exchanged = !cmd.m_vParam.empty() && cmd.m_vParam[0] == 4;
    return exchanged ? Below(v, db.m_vBmpCharaExc.size()) : Below(v, 120);
  }
  if (index == 0 && kind == 30) return Below(v, db.m_vCharaEffect.size());
  if (index == 0 && kind == 31) return Below(v, db.m_vScrEffect.size());
  if (index == 0 && kind == 32) return Below(v, db.m_vPicture.size());
  if (index == 0 && kind == 36) return Below(v, db.m_vBgm.size());
  if (kind == 22 && (index == 0 || index == 4) && cmd.m_vParam.size() > 11) {
    // The variable's number and its kind are separate parameters: index 0 goes with parameter 1,
    // index 4 with parameter 11. Kinds other than 0 and 1 are accepted without a test here.
    const int varKind = index == 0 ? cmd.m_vParam[1] : cmd.m_vParam[11];
    if (varKind == 0) return Below(v, w.Records().recSave.m_vCommonVar.size());
    if (varKind == 1) return Below(v, w.m_vStageVar.size());
  }
  return true;
}

}  // namespace

void ApplyArrange(const cStageWorld& w, cFlowCmd& cmd, const std::vector<std::int32_t>& entry, cCharaBase* obj) {
  if (entry.size() < 5) return;
  const int kind = cmd.CharaKind();
  const PARAMTABLE& table = ParamTable();
  if (kind < 0 || kind >= kCmdKindCount || entry[0] != kind || !table.fnGet[kind]) return;
  const int index = entry[1];
  // Read from the command itself, so a second entry for the same setting starts from the result of
  // the first.
  std::int32_t value = table.fnGet[kind](index, cmd);
  if (table.vDesc.At(kind).empty()) return;  // a kind whose settings stay as they are
  std::int32_t operand = 0;
  if (!Operand(w, entry, obj, operand)) return;
  const PARAMDESC& d = table.vDesc.At(kind).At(index);
  std::int32_t lo = d.nMin;
  std::int32_t hi = d.nMax;
  // The narrower limits have to be in place before the operation, which takes them as its range.
  SpecificLimits(cmd, kind, index, lo, hi);
  ApplyValueOp(value, operand, entry[2], lo, hi);
  // Tested after limiting, because the limits are fixed while the lists differ in length. A
  // refused result leaves the old setting whole.
  if (!RefersToSomething(w, cmd, kind, index, value)) return;
  table.fnSet[kind](value, index, cmd);
}

void ApplyFlowArranges(const cStageWorld& w, cFlowCmd& cmd, cCharaBase* obj, cFlowRun* flow) {
  if (!flow) return;
  for (const std::vector<std::int32_t>& entry : flow->m_lstArrange) ApplyArrange(w, cmd, entry, obj);
}

void ApplyObjArranges(const cStageWorld& w, cFlowCmd& cmd, cCharaBase* obj) {
  cPlayer* player = dynamic_cast<cPlayer*>(obj);
  if (!player) return;
  for (const std::vector<std::int32_t>& entry : player->m_lstArrange) ApplyArrange(w, cmd, entry, obj);
}

// The parameters are copied into the queue, so the entry outlives the command. An item-set command
// on an object that is not the player, or a flow command with no current flow, queues nothing.
void DoArrange(cCharaBase* obj, const cFlowCmd& cmd) {
  if (cmd.IsItemSet()) {
    if (cPlayer* player = dynamic_cast<cPlayer*>(obj)) player->m_lstArrange.push_back(cmd.m_vParam);
    return;
  }
  cFlowRun* flow = obj->World().m_lpCurFlow;
  if (flow) flow->m_lstArrange.push_back(cmd.m_vParam);
}
