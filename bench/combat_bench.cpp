// The combat passes of one sub-step on a 200 x 60 stage: the side-against-side pass with 200
// characters on four sides against 2,000 shots (none hitting, then one shot in ten over a
// character), the shots' own sub-step for 2,000 shots, and the block-character pass of 200 walkers
// among 50 block characters. The figure per benchmark is the time of one call (one sub-step); a
// frame of 60 per second at 10 sub-steps leaves 1.67 ms a sub-step for everything.
#include <benchmark/benchmark.h>

#include "../tests/play/stage_world_access.h"
#include "bench_stage.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/chara.h"
#include "play/objects/shot.h"
#include "play/stage/block_chara.h"
#include "play/stage/chara_pass.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/play_reset.h"
#include "play/stage/spawning.h"
#include "play/world/map_block.h"
#include "play/world/play_services.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "quiet_play_services.h"

namespace {
namespace combat_bench {

constexpr int kWidth = 200, kHeight = 60;

// An empty stage with its world installed for the benchmark's lifetime.
class cBenchStage {
 public:
  cBenchStage() {
    SetPlayServices(&m_Services);
    cStageData& s = benchstage::FloorStage(kWidth, kHeight, 10);
    SetStageWorld(&world);
    SetupStageGeometry(world, s, StageWorld().m_MapBlock);
  }
  ~cBenchStage() {
    world.m_lstShot.clear();
    ResetPlayState();
    SetStageWorld(nullptr);
    SetPlayServices(nullptr);
  }
  cChara& Chara(double x, double y, int side, int block = 0) {
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_cOperator = 1;
    def.m_cSide = static_cast<std::int8_t>(side);
    def.m_bBlockChara = static_cast<std::int8_t>(block);
    def.m_cFly = static_cast<std::int8_t>(block ? 2 : 0);
    def.m_nMaxHp = 1000000;
    cChara& c = StageWorld().NewChara();
    c.Init(m_nNextKey++, def, nullptr, x + 16, y + 16, 0, nullptr);
    c.m_bAppear = 1;
    c.m_dX = x;
    c.m_dY = y;
    c.OnMovedX();
    c.OnMovedY();
    c.SavePrevPos();
    c.m_hrShot.rc = c.m_hrContact.rc = RECTD{c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
    FileChara(c);
    return c;
  }
  cStageWorld world{GameRecords(), PlayCmdTables()};

 private:
  cQuietPlayServices m_Services;
  int m_nNextKey = 1;
};

constexpr int kCharas = 200, kShots = 2000;

// Characters spread over the stage on sides 0-3, shots of sides 0-3 in the gaps; one shot in
// `every` is put over a character of another side (0: none).
void BM_CharaPass(benchmark::State& state) {
  const int every = static_cast<int>(state.range(0));
  cBenchStage stage;
  std::vector<cChara*> charas;
  for (int i = 0; i < kCharas; ++i)
    charas.push_back(&stage.Chara(320 + (i % 100) * 60.0, 320 + (i / 100) * 400.0, i % 4));
  for (int i = 0; i < kShots; ++i) {
    cShot s;
    s.SetWorld(StageWorld());
    s.m_EdShot.m_cSide = static_cast<std::int8_t>(i % 4);
    s.m_EdShot.m_bPierceChara = 1;
    double x = 320 + (i % 100) * 60.0 + 40, y = 480 + (i / 100) * 20.0;
    if (every && i % every == 0) {
      const cChara& c = *charas[static_cast<std::size_t>((i / every + 1) % kCharas)];
      x = c.m_dX;
      y = c.m_dY;
    }
    s.m_rcHit = RECTD{x, y, x + 15, y + 15};
    AddShot(stage.world.m_lstShot, s);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunCharaPass(stage.world));
    state.PauseTiming();
    for (cShot& s : stage.world.m_lstShot) s.m_HitCharas.clear();
    for (cChara* c : charas) c->m_lstInvincibleFrom.clear();
    stage.world.m_vTriggerLog.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CharaPass)->Arg(0)->Arg(10);

// The shots' sub-step as the play frame runs it: update, gravity, the moves and the block test.
void BM_ShotSubStep(benchmark::State& state) {
  cBenchStage stage;
  cChara& shooter = stage.Chara(64 * 32.0, 40 * 32.0, 0);
  for (int i = 0; i < kShots; ++i) {
    cEdShot settings;
    settings.m_cSide = 0;
    SHOTFIRE fire;
    fire.dSpeed = 2.0;
    fire.dSpeedX = i % 2 ? 2.0 : -2.0;
    fire.nX = 320 + (i % 100) * 60;
    fire.nY = 320 + (i / 100) * 60;
    cShot s;
    s.SetWorld(StageWorld());
    s.Init(i, &shooter, 11, settings, fire);
    AddShot(stage.world.m_lstShot, s);
  }
  for (auto _ : state) {
    for (cShot& s : stage.world.m_lstShot) {
      benchmark::DoNotOptimize(s.Update());
      s.ApplyGravity();
      s.MoveY();
      s.MoveX();
      benchmark::DoNotOptimize(s.HitsBlock());
    }
  }
}
BENCHMARK(BM_ShotSubStep);

// 200 walkers on the floor, 50 block characters among them (every fourth walker stands on one).
void BM_BlockCharaPass(benchmark::State& state) {
  cBenchStage stage;
  const double floor = (kHeight - 1 + 10) * 32.0;
  for (int i = 0; i < 50; ++i) stage.Chara(320 + i * 120.0, floor - 32, 1, 1);
  std::vector<cChara*> walkers;
  for (int i = 0; i < 200; ++i) {
    const bool onBlock = i % 4 == 0;
    walkers.push_back(
        &stage.Chara(320 + (i / 4) * 120.0 + (onBlock ? 0 : 40 + (i % 4) * 20), floor - (onBlock ? 64 : 32), 2));
  }
  for (auto _ : state)
    for (cChara* w : walkers) benchmark::DoNotOptimize(BlockCharaPass(*w));
}
BENCHMARK(BM_BlockCharaPass);

}  // namespace combat_bench
}  // namespace
