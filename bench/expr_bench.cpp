// The code command's evaluator on typical texts, the longest text it takes and deep groups, and a
// list of eight status conditions: the cost of one call each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/play/stage_world_access.h"
#include "app/message_box.h"
#include "gamedata/cond.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/expr_eval.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/play_reset.h"
#include "play/world/stage_world.h"

namespace {
namespace expr_bench {

// A world with a player and a character that runs the code.
struct BENCHSCENE {
  // The world is installed first because the later steps reach it through StageWorld(). The world
  // also keeps a pointer to this object's flowVal, so a scene must stay where it was built.
  BENCHSCENE() {
    SetStageWorld(&world);
    SetMessageBoxHost(&host);
    ResetPlayState();
    GameRecords().recSave.m_vCommonVar.assign(kCommonVarCount, 0);
    StageWorld().MakePlayers(1);
    StageWorld().m_vPlayer.front().Reset(nullptr, 0, 0, 0);
    cCharaDef def;
    def.m_nGraphic = 1;
    me = &world.NewChara();
    me->Init(1, def, nullptr, 400, 400, 0, nullptr);
    world.m_lpFlowVal = flowVal;
  }
  // The play state is reset while the world and the message box host are still installed; both are
  // then uninstalled before the members themselves are destroyed.
  ~BENCHSCENE() {
    ResetPlayState();
    SetMessageBoxHost(nullptr);
    SetStageWorld(nullptr);
  }
  cStageWorld world{GameRecords(), PlayCmdTables()};
  cScriptedMessageBoxHost host;
  cChara* me = nullptr;
  std::int32_t flowVal[2] = {};
};

// The scene is built once, outside the timed loop, so each iteration times RunCode alone, and
// values assigned by one run are still there for the next.
void RunText(benchmark::State& state, const std::string& text) {
  BENCHSCENE scene;
  for (auto _ : state) benchmark::DoNotOptimize(RunCode(scene.world, text, scene.me));
}

void BM_CodeArithmetic(benchmark::State& state) { RunText(state, "C5 = ( C1 + C2 * 3 ) / 2"); }
void BM_CodeRandom(benchmark::State& state) { RunText(state, "fA = rand(1, 6)"); }
void BM_CodePosition(benchmark::State& state) { RunText(state, "my.x_abs = pl.x_abs + 32"); }
void BM_CodeNestedGroups(benchmark::State& state) {
  RunText(state, "fA = " + std::string(20, '(') + "1 + 2" + std::string(20, ')'));
}
void BM_CodeLongestText(benchmark::State& state) {
  // The start takes 6 bytes and each term 4, so the loop stops with at most 3 bytes to spare and
  // the resize pads them with spaces. Were the limit 512, 126 terms would give 510 bytes and two
  // spaces would follow.
  std::string text = "fA = 1";
  while (text.size() + 4 <= kMaxCodeBytes) text += " + 1";
  text.resize(kMaxCodeBytes, ' ');
  RunText(state, text);
}

void BM_StatusCondList(benchmark::State& state) {
  BENCHSCENE scene;
  std::vector<cCond> list;
  for (int i = 0; i < 8; ++i) {
    cCond c;
    c.m_cKind = COND_STATUS;
    c.m_cLeftObject = 0;
    // Status and calculation mode alternate together: even entries test STATUS_POWER in mode 0,
    // odd ones STATUS_HP in mode 1.
    c.m_cLeftStatus = static_cast<std::int8_t>(i % 2 ? STATUS_HP : STATUS_POWER);
    c.m_cCompare = 2;
    c.m_cCalcMode = static_cast<std::int8_t>(i % 2);
    c.m_nValue = 0;
    list.push_back(c);
  }
  for (auto _ : state) benchmark::DoNotOptimize(CheckCondList(scene.world, list, 0, scene.me, scene.flowVal));
}

BENCHMARK(BM_CodeArithmetic);
BENCHMARK(BM_CodeRandom);
BENCHMARK(BM_CodePosition);
BENCHMARK(BM_CodeNestedGroups);
BENCHMARK(BM_CodeLongestText);
BENCHMARK(BM_StatusCondList);

}  // namespace expr_bench
}  // namespace
