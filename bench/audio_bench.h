// The timed part shared by the audio benchmarks: blocks of the whole mix, counted as a real-time
// factor ("realtime": audio seconds rendered per CPU second).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "audio/mixer.h"

inline void RenderMixBlocks(benchmark::State& state, int block = 1024) {
  std::vector<float> out(static_cast<std::size_t>(block) * 2);
  for (auto _ : state) {
    cMixer::Get().Render(out.data(), block);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * block / kMixRate, benchmark::Counter::kIsRate);
}
