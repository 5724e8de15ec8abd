// One character's movement chain (move X, block test X, gravity, move Y, block test Y) over a
// 200 x 100 stage of random blocks: the cost of one object sub-step at giant scale 1 and 10.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/play/stage_world_access.h"
#include "app/random.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/play_reset.h"
#include "play/world/map_block.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"

namespace {
namespace play_move_bench {

void BuildRandomStage(cStageWorld& world) {
  GameRecords().recDatabase.Init();
  ResetPlayState();
  cStageData& stage = GameRecords().recStageFile;
  stage.Init();
  stage.m_nWidth = 200;
  stage.m_nHeight = 100;
  stage.m_nViewExtraX = 200 * 32;
  stage.m_nViewExtraY = 100 * 32;
  stage.m_nHitCheckLevel = 10;
  RandSeed(1);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      // A frame of walls around random blocks, about one cell in eight.
      if (!(y == 99 || x == 0 || x == 199 || RandRange(0, 7) == 0)) continue;
      cBlockDef b;
      b.m_nX = static_cast<std::int16_t>(x);
      b.m_nY = static_cast<std::int16_t>(y);
      b.m_nGraphic = 1;
      stage.m_vPlacedBlock.push_back(b);
    }
  SetStageWorld(&world);
  SetupStageGeometry(world, stage, StageWorld().m_MapBlock);
}

void BM_CharaMovementChain(benchmark::State& state) {
  cStageWorld world{GameRecords(), PlayCmdTables()};
  BuildRandomStage(world);
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_cGiant = static_cast<std::int8_t>(state.range(0));
  cChara& c = StageWorld().NewChara();
  c.Init(1, def, nullptr, 0, 0, 0, nullptr);
  c.PlaceAtCell(100, 50);
  double walk = 0.3;
  for (auto _ : state) {
    c.ClearContacts();
    c.m_dSpeedX = 0;
    c.m_dWalkSpeed = walk;
    c.m_bDecelX = 0;
    c.MoveX();
    BlockHitX(c);
    c.ApplyGravityStep();
    c.MoveY();
    BlockHitY(c);
    if (c.m_bContactL) walk = 0.3;
    if (c.m_bContactR) walk = -0.3;
    if (c.IsOnBlock() && RandNext() % 64 == 0) c.m_dSpeedY = CalcJumpSpeed(c.World(), 6, 1);
    benchmark::DoNotOptimize(c.m_dX);
  }
  // One iteration is one object sub-step: the time per iteration is the figure.
  state.SetItemsProcessed(state.iterations());
  ResetPlayState();
  SetStageWorld(nullptr);
}

BENCHMARK(BM_CharaMovementChain)->Arg(1)->Arg(10);

}  // namespace play_move_bench
}  // namespace
