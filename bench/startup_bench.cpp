// Start-up on the demo game: from AppInit to the first presented frame, headless, with the time of
// each start-up step as counters (milliseconds per start).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "game_builder.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/app_init.h"
#include "shell/composition_root.h"
#include "shell/global_data.h"
#include "shell/scene_factory.h"

namespace {
namespace startup_bench {

namespace fs = std::filesystem;

int gPresented = 0;
int CountingPresent() {
  ++gPresented;
  return PresentSceneFrame();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("kx_bench_startup_" + std::to_string(::getpid()));
  std::string error;
  if (!kxbuild::BuildGameFolder(dir, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  // The program's start services (the loading picture's present among them), headless.
  InstallStartServices(true, false);
  // The scenes' services as the program installs them, the present counted.
  InstallFrameServices(nullptr, false);
  SceneServices.pfnPresent = CountingPresent;
  std::map<std::string, double> steps;
  double firstFrameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    InitGlobalData();
    state.ResumeTiming();
    if (!AppInit()) {
      state.SkipWithError("start-up failed on the demo game");
      break;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int frames = gPresented;
    while (gPresented == frames) SceneMgr.Frame();
    firstFrameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    for (const STARTUPSTEPTIME& s : StartupStepTimes()) steps[s.lpszStep] += s.nMs;
    AppExit();
    state.ResumeTiming();
  }
  fs::current_path(previous);
  fs::remove_all(dir);
  for (const auto& [name, ms] : steps)
    state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  state.counters["first frame"] = benchmark::Counter(firstFrameMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace startup_bench
}  // namespace
