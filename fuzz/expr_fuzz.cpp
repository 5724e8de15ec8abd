// libFuzzer target over the code command's evaluator: every input is one code text, run for a
// character of a small scene (a player, a target in slot 0 and an empty slot 1, variables and a
// flow-variable pair) with every box answered by a scripted host.
#include <cstdint>
#include <string_view>

#include "app/message_box.h"
#include "app/report.h"
#include "gamedata/chara_def.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/objects/chara.h"
#include "play/objects/expr_eval.h"
#include "play/objects/player.h"
#include "play/stage/cmd_tables.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"
#include "../tests/play/stage_world_access.h"

namespace {

cStageWorld* gWorld = nullptr;
cScriptedMessageBoxHost* gHost = nullptr;
cChara* gMe = nullptr;
std::int32_t gFlowVal[2] = {};

cChara& AddChara(int key, double x, double y) {
  cCharaDef def;
  def.m_nGraphic = 1;
  cChara& c = gWorld->NewChara();
  c.Init(key, def, nullptr, x, y, 0, nullptr);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static cGameRecordsOwner records;
  gWorld = new cStageWorld(GameRecords(), PlayCmdTables());
  SetStageWorld(gWorld);
  gHost = new cScriptedMessageBoxHost();
  SetMessageBoxHost(gHost);
  GameRecords().recSave.m_vCommonVar.assign(kCommonVarCount, 0);
  gWorld->MakePlayers(1);
  gWorld->m_vPlayer.front().Reset(nullptr, 0, 0, 0);
  gMe = &AddChara(1, 400, 400);
  cChara& target = AddChara(2, 600, 400);
  gMe->SetTarget(0, &target, 0);
  gMe->SetTarget(1, nullptr, 0);
  gWorld->m_lpFlowVal = gFlowVal;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunCode(*gWorld, std::string_view(reinterpret_cast<const char*>(data), size), gMe);
  gHost->Clear();
  return 0;
}
