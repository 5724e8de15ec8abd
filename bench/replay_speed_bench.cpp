// Headless replay speed: the builder's demo stage is played once from scripted input (walk, a jump
// over the gap, back a few steps, then into the pit) with replays recorded and saved automatically
// at the attempt's end, as a game does; the saved replay is then played back unpaced, drawing
// included, on the Direct3D-style 32-bit back end. The figure is "times_real_time": frames played
// back per second over the 60 a second the game runs at. The goal is 50 times real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/input.h"
#include "bench_stage.h"
#include "demo_stage.h"
#include "game_builder.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/stage/play_reset.h"
#include "play/stage/stage_scene.h"
#include "play/world/db_tables.h"
#include "records/option_data.h"
#include "records/record_file.h"
#include "records/records_state.h"

namespace {
namespace replay_speed_bench {

namespace fs = std::filesystem;
constexpr int kMaxFrames = 2000;

void DemoStage() {
  GameRecords().recSystem = cSystemData();
  GameRecords().recDatabase.Init();
  GameRecords().recDatabase.m_vCharaEffect.resize(1);
  GameRecords().recDatabase.m_vCharaEffectRev.resize(1);
  ResetPlayState();
  cStageData& s = GameRecords().recStageFile;
  s.Init();
  s.m_nWidth = kxbuild::kStageWidth;
  s.m_nHeight = kxbuild::kStageHeight;
  s.m_nViewExtraX = s.m_nWidth * 32;
  s.m_nViewExtraY = s.m_nHeight * 32;
  s.m_vBgLayer.front().m_strPicture = "bmp\\Back.bmp";
  kxbuild::BuildDemoStage(s);
  s.m_strPath = "data\\stg4\\Stage1.stg4";
  s.m_bReplaySave = 1;
  GameRecords().recStage.CopySettingsFrom(s);
  GameRecords().recPlayerDef = s.m_vPlacedChara.At(s.FindPlayerChara());
  GameRecords().recSystem.m_bReplayRecord = 1;
  GameRecords().recOption.m_nReplayAutoSave = 2;
}

// Frames of one attempt: until the scene leaves play (the attempt ended) or the bound.
int RunAttempt(cStageScene& scene, bool playback) {
  int f = 1;
  for (; f <= kMaxFrames; ++f) {
    if (!playback) {
      std::uint16_t dir = f > 10 ? 2 : 0, buttons = f > 60 && f <= 80 ? 1 : 0;
      if (f > 130 && f <= 145) dir = 1;
      cInputState& in = vecKeyState[0];
      in.m_wDir = dir;
      in.m_wButton = buttons;
      in.m_nDirCode = cInputState::GetDirection(dir);
    }
    scene.Play();
    if (scene.m_nState != STAGE_PLAY) break;
  }
  return f;
}

void BM_ReplayPlayback(benchmark::State& state) {
  benchstage::cStageDevice device(1, 32);
  if (device.Error()) {
    state.SkipWithError(device.Error());
    return;
  }
  DemoStage();
  fs::create_directories("user_data/rpl4");
  auto recorder = device.Start<cStageScene>(3);
  GameRecords().recSave.m_nLives = 3;
  const int recorded = RunAttempt(*recorder, false);
  device.Finish(std::move(recorder));
  std::string replay;
  for (const auto& e : fs::directory_iterator("user_data/rpl4"))
    replay = "user_data\\rpl4\\" + e.path().filename().string();
  if (replay.empty() || recorded >= kMaxFrames) {
    state.SkipWithError("the attempt saved no replay");
    return;
  }
  long frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RecordStatus status = RecordStatus::Ok;
    if (!GameRecords().recReplay.LoadFile(replay, GameRecords().recStageFile, GameRecords().recStage,
                                          GameRecords().recSave, &status)) {
      state.SkipWithError("the saved replay does not load");
      break;
    }
    auto scene = device.Start<cStageScene>(4);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    frames += RunAttempt(*scene, true);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    device.Finish(std::move(scene));
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(recorded);
  if (seconds > 0) state.counters["times_real_time"] = static_cast<double>(frames) / seconds / 60.0;
}
BENCHMARK(BM_ReplayPlayback)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace replay_speed_bench
}  // namespace
