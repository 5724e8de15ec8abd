// What the audio benchmarks share: blocks of the whole mix, counted as a real-time factor ("realtime":
// audio seconds rendered per CPU second), the process's peak memory, and a thread that takes the
// audio lock as the game's sound calls do.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/ogg_player.h"
#include "platform/file_io.h"

inline void RenderMixBlocks(benchmark::State& state, int block = 1024) {
  std::vector<float> out(static_cast<std::size_t>(block) * 2);
  for (auto _ : state) {
    cMixer::Get().Render(out.data(), block);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * block / kMixRate, benchmark::Counter::kIsRate);
}

inline double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The process's peak resident memory in MiB; meaningful when one benchmark runs alone
// (--benchmark_filter).
inline double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The reference beside a song's start: the same file read whole into memory, as raw bytes, with the
// process's peak memory. The file is removed afterwards.
inline void ReadWholeFileReference(benchmark::State& state, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    if (plat::ReadWholeFile(path, bytes) != plat::ReadStatus::Ok) state.SkipWithError("the file cannot be read");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["peak MiB"] = PeakResidentMiB();
  std::filesystem::remove(path);
}

// Another thread taking the audio lock every millisecond, as the game's sound and music calls do,
// from its making to Stop, which gives the longest it waited for the lock (ms).
class cLockProbe {
 public:
  cLockProbe()
      : m_Thread([this] {
          while (!m_bDone) {
            const auto t0 = std::chrono::steady_clock::now();
            { cAudioGuard lk(AudioLock()); }
            m_dLongest = std::max(m_dLongest, MsSince(t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~cLockProbe() { Stop(); }
  cLockProbe(const cLockProbe&) = delete;
  cLockProbe& operator=(const cLockProbe&) = delete;
  double Stop() {
    m_bDone = true;
    if (m_Thread.joinable()) m_Thread.join();
    return m_dLongest;
  }

 private:
  std::atomic<bool> m_bDone{false};
  double m_dLongest = 0;
  std::thread m_Thread;  // last: it starts once the rest is made
};

// The song benchmarks' player: one channel, the mix pulled by hand, the file at `path` its track (the
// file is removed with it).
struct BENCHSONG {
  explicit BENCHSONG(std::string file) : path(std::move(file)) {
    cMixer::Get().UseManualOutput(true);
    ogg.LoadDll();
    ogg.CreatePlayers(1);
    std::snprintf(track.szPath, sizeof track.szPath, "%s", path.c_str());
  }
  ~BENCHSONG() {
    ogg.Release();
    std::filesystem::remove(path);
  }
  BENCHSONG(const BENCHSONG&) = delete;
  BENCHSONG& operator=(const BENCHSONG&) = delete;
  // The end of an iteration: the song must still play; it stops, untimed.
  void Stop(benchmark::State& state) {
    if (!ogg.GetPlayer(0)->IsPlaying()) state.SkipWithError("the song did not play");
    state.PauseTiming();
    ogg.Stop();
    state.ResumeTiming();
  }

  std::string path;
  cOggPlayer ogg;
  OGGTRACK track{};
};
