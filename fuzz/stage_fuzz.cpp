// libFuzzer target over stage files: the bytes are a stage file in the builder's game folder, beside
// its database and System record. A stage that loads is started as a free-play stage is, and plays
// 120 frames of fixed input (walking, jumping, both buttons), each drawn on the Direct3D-style 32-bit
// back end. A frame that has not ended after kFrameLimitMs is a failure like a crash: its number is
// written to stderr and the run aborts, so that libFuzzer keeps the input.
//
// KX_FUZZ_SEEDS=DIR: the builder's stage files into DIR first (a seed corpus), each also with its
// stored doubles overwritten by NaN, infinities and the ends of the double range.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/input.h"
#include "app/message_box.h"
#include "bench_stage.h"
#include "fuzz_files.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "platform/messages.h"
#include "play/flow/param_desc.h"
#include "play/stage/stage_files.h"
#include "play/stage/stage_scene.h"
#include "play/world/db_tables.h"
#include "records/data_path.h"
#include "records/record.h"
#include "records/records_state.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 120;
constexpr long kFrameLimitMs = 5000;

std::unique_ptr<benchstage::cStageDevice> gDevice;
cScriptedMessageBoxHost gBoxes;

// The frame running now (0 between frames) and when it started, for the watchdog.
std::atomic<int> gFrame{0};
std::atomic<long long> gFrameStart{0};

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int frame = gFrame.load();
    if (frame != 0 && NowMs() - gFrameStart.load() > kFrameLimitMs) {
      std::fprintf(stderr, "stage_fuzz: frame %d of the stage has not ended after %ld ms\n", frame, kFrameLimitMs);
      std::abort();
    }
  }
}

void DrainMessages() {
  plat::Msg m;
  while (plat::PeekMessage(m, true)) {
  }
}

// The input of frame f: walk right, back left a while, a jump every 40 frames, button 2 now and then.
void Input(int f) {
  cInputState& in = vecKeyState.At(0);
  in.m_wDir = static_cast<std::uint16_t>(f % 60 < 45 ? 2 : 1);
  in.m_wButton = static_cast<std::uint16_t>((f % 40 < 10 ? 1 : 0) | (f % 25 == 0 ? 2 : 0));
  in.m_nDirCode = cInputState::GetDirection(in.m_wDir);
}

// The game's paths are relative to its folder, which becomes the current folder: the paths libFuzzer
// reads from the command line after this (corpus folders, the artifact prefix) are made absolute
// while they still mean what the caller meant.
void AbsoluteArguments(int argc, char** argv) {
  static std::vector<std::string> kept;
  kept.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.empty()) continue;
    std::string head;
    if (arg[0] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(0, eq == std::string::npos ? 0 : eq + 1);
      if (name != "-artifact_prefix=" && name != "-exact_artifact_path=" && name != "-dict=") continue;
      head = name;
      arg = arg.substr(eq + 1);
    }
    if (arg.empty() || arg[0] == '/') continue;
    kept.push_back(head + fs::absolute(arg).string());
    argv[i] = kept.back().data();
  }
}

// The stage with every stored double overwritten: NaN everywhere (the load refuses it), and stages
// that play with NaN or infinities where the player replaces them and the ends of the double range
// everywhere else.
void WriteNonFiniteSeeds(const std::string& seeds, const std::string& name, const std::vector<char>& bytes) {
  std::vector<STOREDFLOAT> floats;
  {
    cStoredFloatLog log;
    if (!GameRecords().recStageFile.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) return;
    floats = log.Entries();
  }
  const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* suffix;
    double value, replaced;
  } variants[] = {{"nan", kNan, kNan}, {"huge", 1e300, kInf}, {"-huge", -1e300, -kInf}, {"tiny", 1e-300, kNan}};
  for (const auto& v : variants) {
    std::vector<char> out = bytes;
    for (const STOREDFLOAT& f : floats) {
      const double d = f.bReplaced ? v.replaced : v.value;
      if (f.nSize == 8 && f.nOffset + 8 <= out.size()) std::memcpy(out.data() + f.nOffset, &d, 8);
    }
    fuzzfiles::WriteSeed(seeds, name + "." + v.suffix, out.data(), out.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static cGameRecordsOwner records;
  AbsoluteArguments(*argc, *argv);
  std::string seeds;
  if (const char* dir = std::getenv("KX_FUZZ_SEEDS")) seeds = fs::absolute(dir).string();
  gDevice = std::make_unique<benchstage::cStageDevice>(1, 32);
  if (gDevice->Error()) {
    std::fprintf(stderr, "stage_fuzz: %s\n", gDevice->Error());
    std::abort();
  }
  // Before the graphics layer's own statics go at exit.
  std::atexit([] { gDevice.reset(); });
  // The game folder's records, as start-up loads them.
  nDataVersion = 996;
  bStripCR = 1;
  if (!GameRecords().recDatabase.LoadAll() || !GameRecords().recSystem.LoadFromFile(DataPath[DP_SYSTEM])) {
    std::fprintf(stderr, "stage_fuzz: the game folder's records do not load\n");
    std::abort();
  }
  InitParamDesc();
  InstallDataRefs();
  if (!seeds.empty()) {
    for (const auto& e : fs::directory_iterator("data/stg4")) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      fuzzfiles::WriteSeed(seeds, e.path().filename().string(), bytes.data(), bytes.size());
      WriteNonFiniteSeeds(seeds, e.path().filename().string(), bytes);
    }
  }
  SetMessageBoxHost(&gBoxes);
  hWndMain = plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  std::thread(Watchdog).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzfiles::WriteFile("data/stg4/Fuzz.stg4", data, size)) std::abort();
  bQuit = 0;
  bDirectStart = 1;
  if (StartStageFile(GameRecords(), "data\\stg4\\Fuzz.stg4", 0)) {
    auto scene = gDevice->Start<cStageScene>(3);
    // Until the scene leaves its own states (its fade-out) or asks the program to close.
    for (int f = 1;
         f <= kFrames && !bQuit.load() && scene->m_nState >= STAGE_CAPTION && scene->m_nState < STAGE_FADEOUT; ++f) {
      Input(f);
      gFrameStart = NowMs();
      gFrame = f;
      scene->Run();
      gFrame = 0;
      DrainMessages();
    }
    gDevice->Finish(std::move(scene));
  }
  DrainMessages();
  gBoxes.Clear();
  bQuit = 0;
  return 0;
}
