// The play frame's object work without drawing: 300 characters, each running a straight move and a
// wait, on a 200 x 60 stage, at 1 and 10 sub-steps a frame. The figure is the time per character
// per sub-step (the "per_chara_substep" counter, in seconds).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app_state.h"
#include "app/input.h"
#include "gamedata/database.h"
#include "gamedata/flow.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/chara.h"
#include "play/stage/play_reset.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "bench_stage.h"
#include "quiet_play_services.h"
#include "play/world/stage_world.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "../tests/play/stage_world_access.h"

namespace {
namespace play_frame_bench {

// Times the sub-steps of a stage scene by calling SubStep directly. BuildStage fills the shared
// stage data with a floor, a player and 300 characters, and BM_PlaySubSteps then sets up the
// global play state, creates the scene and runs one frame per iteration. The stage is not rebuilt
// between iterations, so each frame carries on from the last.
constexpr int kCharas = 300;
constexpr int kWidth = 200, kHeight = 60;

cFlowCmd Cmd(int kind, int tenths) {
  cFlowCmd c;
  c.m_cKind = static_cast<std::int8_t>(kind);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  return c;
}

void BuildStage(int subSteps) {
  cStageData& s = benchstage::FloorStage(kWidth, kHeight, subSteps);
  s.m_dGravity = 0.4;
  benchstage::PlacePlayer(s, 1, kHeight - 2);
  cFlowCmd move = Cmd(2, 10);
  cEdMove m;
  m.m_cDirection = 2;
  m.m_bMirrorAngle = 0;
  move.m_spMove = m;
  cFlow flow;
  // The list copies move, so its m_spMove has to be set before this line.
  flow.m_vCmd = {move, Cmd(1, 10)};
  for (int i = 0; i < kCharas; ++i) {
    cCharaDef c;
    c.m_nGraphic = 2;
    c.m_nPlaceExtra = -1;
    // Columns run from 4 to 195, clear of the player at 1, and repeat after 192 characters; rows
    // repeat after 40. Both repeat together only after 960, so no two of the 300 start on the same
    // cell.
    c.m_nX = static_cast<std::int16_t>(4 + (i * 13) % (kWidth - 8));
    c.m_nY = static_cast<std::int16_t>(kHeight - 2 - (i % 40));
    c.m_vFlow = {flow};
    s.m_vPlacedChara.push_back(c);
  }
  GameRecords().recStage.CopySettingsFrom(s);
}

void BM_PlaySubSteps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  static cQuietPlayServices services;
  SetPlayServices(&services);
  vecKeyState.assign(1, cInputState());
  SceneMgr.nGameType = 3;
  BuildStage(n);
  auto scene = std::make_unique<cStageScene>(GameRecords(), TestSceneHost());
  scene->Setup(0, 1);
  for (auto _ : state) {
    // Done once per frame, before its sub-steps, however many there are.
    for (cChara& c : StageWorld().m_lstChara) c.ResetFlowTriggers();
    for (int e = 1; e <= n; ++e) scene->SubStep(e);
  }
  // The inverted rate is time divided by this count. With 10 sub-steps an iteration counts 3,000,
  // so a frame of 3 ms would give 1 microsecond.
  state.counters["per_chara_substep"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCharas * n,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["charas"] = static_cast<double>(StageWorld().m_lstChara.size());
  // The scene goes first, while the play state and the services are still in place.
  scene.reset();
  ResetPlayState();
  SetPlayServices(nullptr);
}

BENCHMARK(BM_PlaySubSteps)->Arg(1)->Arg(10);

}  // namespace play_frame_bench
}  // namespace
