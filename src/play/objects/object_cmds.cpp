/*
 * Carries out single flow commands that change a character's graphic, animations or statuses, or
 * play a sound. The Exec functions take the command out of the running record and hand it to a
 * body that needs no such record, so other callers can use that body directly. Sounds go to the
 * play services; the object only decides whether they are heard.
 */
#include "play/objects/object_cmds.h"

#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/status_ops.h"
#include "play/world/db_tables.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"

void DoChangeGraphic(cCharaBase* obj, const cFlowCmd& cmd) {
  if (!obj) return;
  const std::int16_t number = Wrap16(CmdParam(cmd, 1));
  obj->m_nGraphic = number;
  obj->m_CharaDef.m_cGraphicKind = Wrap8(CmdParam(cmd, 0));
  obj->m_CharaDef.m_nGraphic = number;
  obj->m_CharaDef.m_nGraphicSub = Wrap16(CmdParam(cmd, 2));
}

void DoChangeAnimeSet(cCharaBase* obj, const cFlowCmd& cmd) {
  if (obj) obj->SetAnimeSet(Wrap16(CmdParam(cmd, 0)), 0);
}

void DoAnime(cCharaBase* obj, const cFlowCmd& cmd) {
  if (!obj) return;
  const int anime = CmdParam(cmd, 0);
  if (CmdParam(cmd, 1)) {
    // Every overlay with this number goes, whichever flow started it; no match changes nothing.
    obj->m_lstAnime.remove_if([anime](const ANIMEOVERLAY& a) { return a.nAnime == anime; });
    return;
  }
  const cFlowRun* flow = obj->World().m_lpCurFlow;
  const ANIMESTEPLIST& steps = obj->World().m_Tables.vAnimeStep.At(anime);
  // A running overlay with the same number is not replaced, so two starts leave two entries. The
  // last argument is -1 when no flow is running.
  obj->m_lstAnime.emplace_back(anime, 0, 0, 0, flow ? flow->m_nSerial : -1);
  cAnimeSeq& seq = obj->m_lstAnime.back().Seq;
  seq.Build({steps});
  seq.Set(0, 1);
}

void DoSound(cCharaBase* obj, const cFlowCmd& cmd) {
  // A null object counts as off screen, which matters only when the flag is set.
  if (cmd.m_bSoundWhenActive && !(obj && obj->m_bOnScreen)) return;
  PlayServices().PlayDataSound(Wrap16(CmdParam(cmd, 0)));
}

void ExecStatusOp(cCharaBase* obj, cFlowCmdRun* run) {
  DoStatusOp(obj->World(), obj, *run->m_lpCmd, obj->World().m_lpFlowVal);
}
void ExecChangeGraphic(cCharaBase* obj, cFlowCmdRun* run) { DoChangeGraphic(obj, *run->m_lpCmd); }
void ExecChangeAnimeSet(cCharaBase* obj, cFlowCmdRun* run) { DoChangeAnimeSet(obj, *run->m_lpCmd); }
void ExecAnime(cCharaBase* obj, cFlowCmdRun* run) { DoAnime(obj, *run->m_lpCmd); }
void ExecSound(cCharaBase* obj, cFlowCmdRun* run) { DoSound(obj, *run->m_lpCmd); }

void PlayCmdSound(const cCharaBase* obj, const cFlowCmd& cmd, bool onScreenOnly) {
  if (cmd.m_nSound == 0) return;
  if (onScreenOnly && cmd.m_bSoundWhenActive && !(obj && obj->m_bOnScreen)) return;
  PlayServices().PlayDataSound(cmd.m_nSound);
}
