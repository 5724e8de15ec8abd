// Start-up as a user sees it: the player spawned on the demo game, from exec until it has presented
// its first frame and quit (headless, --frames 1), beside the SDL floor program that opens a dummy
// window, presents one frame and quits. Both times include their own shutdown. Two more run the demo
// (its title music is MIDI, played through the synthesiser) and report its peak resident memory; the
// last plays the demo's story route unpaced (title, new game, the world map, into the first stage and
// ten seconds of play) and reports the peak of the whole run. The goals: 0.25 s to the first frame,
// 64 MB at the peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_game.h"

extern char** environ;

namespace {
namespace startup_spawn_bench {

namespace fs = std::filesystem;

fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A demo game folder for the length of the process. The path is never destroyed: the exit handler
// that removes the folder runs after the destructors of statics made before it was registered.
const fs::path& DemoDir() {
  static const fs::path* const dir = [] {
    fs::path d = fs::temp_directory_path() / ("kx_bench_spawn_" + std::to_string(::getpid()));
    std::string error;
    if (!kxbuild::BuildDemoGame(d, error)) return new fs::path();
    std::atexit([] { fs::remove_all(DemoDir()); });
    return new fs::path(d);
  }();
  return *dir;
}

// Runs the program to its end, through kx_spawn_rss (which reports its peak resident memory): wall
// time in seconds and peak in KiB; false on failure.
bool RunOnce(const std::vector<std::string>& args, double& seconds, long& peakKiB) {
  std::vector<std::string> all{(BinDir() / "kx_spawn_rss").string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  int out[2];
  if (::pipe(out) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return false;
  }
  int status = 0;
  const bool reaped = ::waitpid(pid, &status, 0) == pid;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  char text[32] = {};
  const ssize_t n = ::read(out[0], text, sizeof text - 1);
  ::close(out[0]);
  peakKiB = n > 0 ? std::atol(text) : 0;
  return reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Spawn(benchmark::State& state, const std::vector<std::string>& args) {
  double worstPeak = 0;
  for (auto _ : state) {
    double s = 0;
    long peak = 0;
    if (!RunOnce(args, s, peak)) {
      state.SkipWithError(("failed: " + args[0]).c_str());
      return;
    }
    state.SetIterationTime(s);
    worstPeak = std::max(worstPeak, static_cast<double>(peak) / 1024.0);
  }
  state.counters["peak MiB"] = worstPeak;
}

// The player on the demo game, headless, for the given number of frames.
void SpawnDemo(benchmark::State& state, int frames) {
  if (DemoDir().empty()) {
    state.SkipWithError("cannot build the demo game");
    return;
  }
  Spawn(state, {(BinDir() / "kestrix").string(), "--game", DemoDir().string(), "--headless", "--frames",
                std::to_string(frames)});
}

void BM_Ours_ExecToFirstFrame(benchmark::State& state) { SpawnDemo(state, 1); }
BENCHMARK(BM_Ours_ExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SDL_ExecToFirstFrame(benchmark::State& state) { Spawn(state, {(BinDir() / "kx_sdl_floor").string()}); }
BENCHMARK(BM_SDL_ExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Three seconds of the demo at its own pace, for its peak memory: once the front-end scenes play
// their music, this is the demo with its MIDI track playing.
void BM_DemoThreeSeconds(benchmark::State& state) { SpawnDemo(state, 180); }
BENCHMARK(BM_DemoThreeSeconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten seconds of the title unpaced: the synthesiser starts on its worker while the frames run.
void BM_DemoTitleUnpaced600(benchmark::State& state) {
  if (DemoDir().empty()) {
    state.SkipWithError("cannot build the demo game");
    return;
  }
  Spawn(state,
        {(BinDir() / "kestrix").string(), "--game", DemoDir().string(), "--headless", "--unpaced", "--frames", "600"});
}
BENCHMARK(BM_DemoTitleUnpaced600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Title, new game, through the world map onto the first node and into its stage, then ten seconds
// of walking right and jumping.
constexpr const char* kStoryRoute =
    "30* 0 0\n1* 0 1\n10* 0 0\n1* 0 1\n40* 0 0\n1* 2 0\n5* 0 0\n1* 2 0\n5* 0 0\n1* 4 0\n5* 0 0\n1* 0 1\n"
    "100* 0 0\n300* 2 0\n30* 2 1\n270* 2 0\n";
constexpr int kStoryRouteFrames = 30 + 1 + 10 + 1 + 40 + 1 + 5 + 1 + 5 + 1 + 5 + 1 + 100 + 600;

void BM_DemoStoryRoute(benchmark::State& state) {
  if (DemoDir().empty()) {
    state.SkipWithError("cannot build the demo game");
    return;
  }
  const fs::path script = DemoDir() / "story_route.txt";
  std::ofstream(script, std::ios::binary) << kStoryRoute;
  Spawn(state, {(BinDir() / "kestrix").string(), "--game", DemoDir().string(), "--headless", "--unpaced", "--input",
                script.string(), "--frames", std::to_string(kStoryRouteFrames)});
}
BENCHMARK(BM_DemoStoryRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace startup_spawn_bench
}  // namespace
