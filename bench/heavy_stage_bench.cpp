// The heaviest stage a game is expected to hold, simulated and drawn at 640 x 480 on one core: 200
// characters pacing by their flows with their walking animations, 1,000 shots in flight over the
// screen and 8 background layers, on the pictures of the builder's game folder. Each frame is timed
// apart (the play frame's moves, then its drawing into the back buffer); the counters are the 50th
// and 99th percentiles over 2,400 frames in milliseconds, for the Direct3D-style 32-bit and the
// DirectDraw-style 8-bit back ends. The goal is a 99th percentile of 4 ms for the whole frame.
//
// The heavy effect frame is the same stage with effects running: a full-screen screen effect (the
// lens for the first half of the timed frames, then the turn) and a character effect on 20 of the
// characters (turn, lens, blur, mosaic, colour change, translucency, wave and circle in turn), each
// looping with its kind's default values. Its goal is a 99th percentile within 1.5 times the plain
// heavy frame's of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "gamedata/chara_def.h"
#include "gamedata/database.h"
#include "gamedata/effect_rec.h"
#include "gamedata/flow.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara.h"
#include "play/objects/shot.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"
#include "../tests/play/stage_world_access.h"

namespace {
namespace heavy_stage_bench {

using Clock = std::chrono::steady_clock;

constexpr int kCharas = 200, kShots = 1000, kLayers = 8;
constexpr int kWarmFrames = 60, kFrames = 2400;
constexpr int kWidth = 40, kHeight = 30;
constexpr double kBorder = 320;  // the world's margin around the stage, in pixels

// A straight move for `tenths` of a second, walking animation on.
cFlowCmd Walk(int direction, int tenths, int speed) {
  cFlowCmd c;
  c.m_cKind = 2;
  c.m_nTime = static_cast<std::int16_t>(tenths);
  cEdMove m;
  m.m_cDirection = static_cast<std::int8_t>(direction);
  m.m_bMirrorAngle = 0;
  m.m_nSpeed = static_cast<std::int16_t>(speed);
  c.m_spMove = m;
  return c;
}

void BuildHeavyStage() {
  cStageData& s = benchstage::FloorStage(kWidth, kHeight, 10);
  // Eight layers: the opaque backdrop, then sheets with holes, half of them moving on their own.
  const char* pictures[] = {"bmp\\Back.bmp",       "bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Block.bmp",
                            "bmp\\Character3.bmp", "bmp\\Item.bmp",       "bmp\\Character4.bmp", "bmp\\Shot.bmp"};
  s.m_vBgLayer.assign(kLayers, cBgLayer());
  for (int i = 0; i < kLayers; ++i) {
    cBgLayer& l = s.m_vBgLayer[static_cast<std::size_t>(i)];
    l.m_strPicture = pictures[i];
    l.m_dScrollRateX = l.m_dScrollRateY = 0.1 * i;
    l.m_bAutoMoveX = i % 2;
    l.m_dAutoSpeedX = 0.5 * i;
    l.m_nDrawGroup = 0;
  }
  cCharaDef& player = benchstage::PlacePlayer(s, 10, 14);
  player.m_nMaxHp = 1000000;
  player.m_cFly = 1;
  // Ten rows of twenty fliers on the screen, each pacing left and right, on all eight sheets.
  cFlow pace;
  pace.m_cTrigger = TRIGGER_ALWAYS;
  pace.m_vCmd = {Walk(2, 5, 10), Walk(3, 5, 10)};
  for (int i = 0; i < kCharas; ++i) {
    cCharaDef c;
    c.m_nGraphic = static_cast<std::int16_t>(1 + i % 8);
    c.m_cSide = 1;
    c.m_cFly = 1;
    c.m_bTurn = 0;
    c.m_nMaxHp = 1000000;
    c.m_nPlaceExtra = -1;
    c.m_nX = static_cast<std::int16_t>(i % 20);
    c.m_nY = static_cast<std::int16_t>(1 + i / 20);
    c.m_vFlow = {pace};
    s.m_vPlacedChara.push_back(c);
  }
  GameRecords().recStage.CopySettingsFrom(s);
}

// The play scene with its drawing timed.
class cTimedStageScene : public cStageScene {
 public:
  using cStageScene::cStageScene;
  void Draw(int full, int frozen, int timerSound, int hints) override {
    const auto t0 = Clock::now();
    cStageScene::Draw(full, frozen, timerSound, hints);
    m_dDrawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  double m_dDrawSeconds = 0;
};

// Shots of the characters' side drift over the screen; those that leave it are replaced, so that
// 1,000 are in flight in every frame.
void FillShots(cStageScene& scene, int& next) {
  cChara& shooter = StageWorld().m_lstChara.front();
  while (static_cast<int>(scene.m_World.m_lstShot.size()) < kShots) {
    cEdShot settings;
    settings.m_cSide = 1;
    settings.m_bPierceChara = 1;
    settings.m_nGraphic = static_cast<std::int16_t>(next % 2);
    SHOTFIRE fire;
    fire.dSpeed = 1.0;
    fire.dSpeedX = next % 2 ? 1.0 : -1.0;
    fire.dSpeedY = (next % 5 - 2) * 0.25;
    fire.nX = static_cast<int>(kBorder) + 16 + (next * 37) % 600;
    fire.nY = static_cast<int>(kBorder) + 16 + (next * 23) % 440;
    cShot shot;
    shot.SetWorld(StageWorld());
    shot.Init(next++, &shooter, 11, settings, fire);
    AddShot(scene.m_World.m_lstShot, shot);
  }
}

// The effects of the heavy effect frame, as database entries with their kinds' default values:
// screen effects 1 (lens) and 2 (turn), character effects 1 to 8.
constexpr int kEffectCharas = 20;
constexpr int kScrLens = 12, kScrTurn = 9;
constexpr int kCharaKinds[] = {7, 12, 16, 15, 13, 14, 4, 10};  // turn A, lens, blur, mosaic, colour, half, wave, circle

template <class T, class P>
void AddEffect(CheckedVector<T>& list, int kind, const P& params) {
  if (list.empty()) list.resize(1);  // entry 0 is "none"
  T e;
  e.m_nKind = kind;
  for (std::size_t i = 0; i < 5; ++i) e.m_nParam[i] = params[static_cast<std::size_t>(kind) * 5 + i].m_sDefault;
  list.push_back(e);
}

void AddHeavyEffects() {
  AddEffect(GameRecords().recDatabase.m_vScrEffect, kScrLens, ScrEffectParams);
  AddEffect(GameRecords().recDatabase.m_vScrEffect, kScrTurn, ScrEffectParams);
  for (int kind : kCharaKinds) AddEffect(GameRecords().recDatabase.m_vCharaEffect, kind, CharaEffectParams);
}

// Starts the character effects, looping, on the first kEffectCharas characters.
void StartCharaEffects(cStageWorld& world) {
  int i = 0;
  for (cChara& c : world.m_lstChara) {
    if (i >= kEffectCharas) break;
    c.m_CharaEffect.Start(world.m_Tables, 1 + i % static_cast<int>(std::size(kCharaKinds)), 0, 1);
    ++i;
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))] * 1000.0;
}

void HeavyStage(benchmark::State& state, int direct3D, int bpp, bool effects = false) {
  benchstage::cStageDevice device(direct3D, bpp);
  if (device.Error()) {
    state.SkipWithError(device.Error());
    return;
  }
  BuildHeavyStage();
  if (effects) AddHeavyEffects();
  auto scene = device.Start<cTimedStageScene>(3);
  int next = 0;
  std::vector<double> sim, draw, frame;
  if (effects) {
    StartCharaEffects(scene->m_World);
    scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 1, 0, 1);
  }
  for (int f = 0; f < kWarmFrames; ++f) {
    FillShots(*scene, next);
    scene->Play();
  }
  int timed = 0;
  for (auto _ : state) {
    if (effects && timed++ == kFrames / 2) scene->m_World.m_ScrEffect.Start(scene->m_World.m_Tables, 2, 0, 1);
    FillShots(*scene, next);
    scene->m_dDrawSeconds = 0;
    const auto t0 = Clock::now();
    scene->Play();
    const double total = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(total);
    if (scene->m_nState != STAGE_PLAY) {
      state.SkipWithError("the stage left play");
      break;
    }
    frame.push_back(total);
    draw.push_back(scene->m_dDrawSeconds);
    sim.push_back(total - scene->m_dDrawSeconds);
  }
  if (!frame.empty()) {
    state.counters["sim_p50_ms"] = Percentile(sim, 0.50);
    state.counters["sim_p99_ms"] = Percentile(sim, 0.99);
    state.counters["draw_p50_ms"] = Percentile(draw, 0.50);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
    state.counters["frame_p50_ms"] = Percentile(frame, 0.50);
    state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
    state.counters["charas"] = static_cast<double>(StageWorld().m_lstChara.size());
    state.counters["shots"] = static_cast<double>(scene->m_World.m_lstShot.size());
    if (effects) {
      // What still runs at the end: the screen effect's entry and the characters with an effect.
      int on = 0;
      for (const cChara& c : scene->m_World.m_lstChara) on += c.m_CharaEffect.m_nEffect != 0;
      state.counters["scr_effect"] = scene->m_World.m_ScrEffect.m_nEffect;
      state.counters["chara_effects"] = on;
    }
  }
  device.Finish(std::move(scene));
}

void BM_HeavyStageFrameD3D32(benchmark::State& state) { HeavyStage(state, 1, 32); }
void BM_HeavyStageFrameDD8(benchmark::State& state) { HeavyStage(state, 0, 8); }
BENCHMARK(BM_HeavyStageFrameD3D32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(BM_HeavyStageFrameDD8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void BM_HeavyStageEffectFrameD3D32(benchmark::State& state) { HeavyStage(state, 1, 32, true); }
void BM_HeavyStageEffectFrameDD8(benchmark::State& state) { HeavyStage(state, 0, 8, true); }
BENCHMARK(BM_HeavyStageEffectFrameD3D32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(BM_HeavyStageEffectFrameDD8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kFrames);

}  // namespace heavy_stage_bench
}  // namespace
