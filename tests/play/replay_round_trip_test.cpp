// A replay round trip through the real play frame: the demo stage is played from scripted input
// until the player has died in the pit and the attempt ends; the end of the attempt saves the replay
// as it does in a game. The file is then played back twice in this process and once in a fresh
// one, and every frame's trace line (its state digest, and the fields behind it) must equal the
// recording's, up to and including the frame on which the attempt ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/input.h"
#include "../gfx/gfx_fixture.h"
#include "demo_stage.h"
#include "game_builder.h"
#include "gamedata/database.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "platform/clock.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/stage/play_trace.h"
#include "play/world/db_tables.h"
#include "records/option_data.h"
#include "records/record_file.h"
#include "scene/frame_trace.h"
#include "stage_scene_fixture.h"

namespace {

constexpr int kMaxFrames = 2000;
constexpr std::uint32_t kSeed = 912367;
constexpr const char* kStagePath = "data\\stg4\\Stage1.stg4";

// The input of frame f (from 1): idle, walk right, a jump over the gap, a few steps back to the
// left, then right into the pit.
void ScriptedWords(int f, std::uint16_t& dir, std::uint16_t& buttons) {
  constexpr std::uint16_t kLeft = 1, kRight = 2, kButton1 = 1;
  dir = buttons = 0;
  if (f > 10) dir = kRight;
  if (f > 60 && f <= 80) buttons = kButton1;
  if (f > 130 && f <= 145) dir = kLeft;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The scalar fields of a trace line in order, each with its path ("objects[1].m_dX").
std::vector<std::pair<std::string, std::string>> Fields(const std::string& line) {
  struct LEVEL {
    bool array;
    int index;
    std::string key;
  };
  std::vector<LEVEL> stack;
  std::vector<std::pair<std::string, std::string>> out;
  auto path = [&] {
    std::string p;
    for (const LEVEL& l : stack) {
      if (l.array)
        p += "[" + std::to_string(l.index) + "]";
      else if (!l.key.empty())
        p += (p.empty() ? "" : ".") + l.key;
    }
    return p;
  };
  bool wantKey = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '{' || c == '[') {
      stack.push_back({c == '[', 0, ""});
      wantKey = c == '{';
      ++i;
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
      ++i;
    } else if (c == ',') {
      if (!stack.empty() && stack.back().array) ++stack.back().index;
      wantKey = !stack.empty() && !stack.back().array;
      ++i;
    } else if (c == ':') {
      wantKey = false;
      ++i;
    } else {
      std::size_t end = i;
      if (c == '"') end = line.find('"', i + 1) + 1;
      while (end < line.size() && line[end] != ',' && line[end] != '}' && line[end] != ']' && line[end] != ':') ++end;
      const std::string token = line.substr(i, end - i);
      if (wantKey && !stack.empty())
        stack.back().key = token.size() >= 2 ? token.substr(1, token.size() - 2) : token;
      else
        out.emplace_back(path(), token);
      i = end;
    }
  }
  return out;
}

// "" when the runs agree frame for frame, else the first frame that differs and its first field.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  const std::size_t n = std::min(expected.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (expected[i] == got[i]) continue;
    const auto a = Fields(expected[i]), b = Fields(got[i]);
    std::string where = "frame " + std::to_string(i + 1) + ": ";
    // The digest differs whenever anything does: name a field behind it, else the digest itself.
    std::size_t digest = a.size();
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
      if (a[k] == b[k]) continue;
      if (a[k].first == "digest" && b[k].first == "digest") {
        digest = k;
        continue;
      }
      return where + a[k].first + " recorded " + a[k].second + ", played back " +
             (b[k].first == a[k].first ? "" : b[k].first + " ") + b[k].second;
    }
    if (a.size() == b.size() && digest < a.size())
      return where + "digest recorded " + a[digest].second + ", played back " + b[digest].second;
    // Equal as far as the shorter line goes: a list of one is longer.
    const bool longer = a.size() > b.size();
    const auto& extra = longer ? a[b.size()] : b[a.size()];
    return where + extra.first + (longer ? " recorded " + extra.second + ", played back nothing"
                                         : " recorded nothing, played back " + extra.second);
  }
  if (expected.size() != got.size())
    return "the recording ends on frame " + std::to_string(expected.size()) + ", the playback on frame " +
           std::to_string(got.size());
  return "";
}

// The attempt ends within its last frame, which then sets up the next one: a game asks for the
// stage music again only when it changes, a replay always does, and a game's new attempt takes a
// life where a replay's does not. That frame is compared without its requests and lives (and so
// without its digest); every other field must agree.
std::vector<std::string> WithoutNextAttemptRequests(std::vector<std::string> lines) {
  if (lines.empty()) return lines;
  std::string& last = lines.back();
  last = std::regex_replace(last, std::regex(R"("digest":"[0-9a-f]*")"), R"("digest":"")");
  last = std::regex_replace(last, std::regex(R"("sounds":\[[^\]]*\])"), R"("sounds":[])");
  last = std::regex_replace(last, std::regex(R"("m_nLives":-?[0-9]*)"), R"("m_nLives":)");
  return lines;
}

// The hold loop's own input, per poll: in the recording the cursor goes down one row once the
// countdown is over and decide follows; playback gives none (the recorded row is taken and the
// message goes on by itself).
bool gHoldScripted = false;
int gHoldPolls = 0;
void HoldInput(V<cInputState>& states) {
  const int poll = ++gHoldPolls;
  states[0].m_wDir = gHoldScripted && poll == 22 ? KEY_DOWN : 0;
  states[0].m_wButton = gHoldScripted && poll == 26 ? 1 : 0;
}

class ReplayRoundTripTest : public StageSceneTest {
 protected:
  void SetUp() override {
    StageSceneTest::SetUp();
    // Deaths start the death effect, and effect 0 (plain) must be in the tables.
    recDatabase.m_vCharaEffect.resize(1);
    recDatabase.m_vCharaEffectRev.resize(1);
    BuildCharaEffectTables(vecCharaEffectFwd, vecCharaEffectRev);
    services.nSeedClock = kSeed;
    SetPlayServices(&traced);
    SetFrameTracePlay(StagePlayTrace());
  }
  void TearDown() override {
    if (asking) {
      plat::SetClock(nullptr);
      recOption.m_nMsgAutoSec = savedAutoSec;
      DDReleaseSurfaceList(MsgSurfaceList);
      lpMessageFont = nullptr;
      for (cFont& f : fonts) f.Release();
      StopGraphics();
    }
    CloseFrameTrace();
    SetFrameTracePlay({});
    scene.reset();
    cTestWorld::Reset();
    SetPlayServices(&services);
    StageSceneTest::TearDown();
  }

  // The demo stage as the game folder holds it, with replays recorded and saved at every attempt's end.
  void BuildStage(bool question = false) {
    WriteStage("Stage1.stg4");
    std::filesystem::create_directories(folder / "user_data" / "rpl4");
    recStageFile.Init();
    recStageFile.m_nWidth = kxbuild::kStageWidth;
    recStageFile.m_nHeight = kxbuild::kStageHeight;
    recStageFile.m_nViewExtraX = recStageFile.m_nWidth * 32;
    recStageFile.m_nViewExtraY = recStageFile.m_nHeight * 32;
    kxbuild::BuildDemoStage(recStageFile);
    if (question) kxbuild::AddQuestion(recStageFile);
    recStageFile.m_strPath = kStagePath;
    recStageFile.m_bReplaySave = 1;
    recStage.CopySettingsFrom(recStageFile);
    // What loading the stage file keeps for restarts.
    recPlayerDef = recStageFile.m_vPlacedChara.At(recStageFile.FindPlayerChara());
    recSystem.m_bReplayRecord = 1;
    recOption.m_nReplayAutoSave = 2;
    recSave.m_nLives = 3;
  }

  // Frames until the attempt ends (the scene leaves play), each traced into `trace`. Playback feeds
  // live input that must be ignored.
  std::vector<std::string> Run(const std::filesystem::path& trace, bool playback) {
    std::filesystem::remove(trace);
    std::string error;
    EXPECT_TRUE(OpenFrameTrace(trace.string(), error)) << error;
    TracedSounds().clear();
    scene = std::make_unique<cStageScene>();
    scene->Setup(0, 1);
    scene->m_nState = STAGE_PLAY;
    answered = {0, 0};
    for (int f = 1; f <= kMaxFrames; ++f) {
      std::uint16_t dir, buttons;
      ScriptedWords(f, dir, buttons);
      if (asking && f >= kAskFrom && f < kAskFrom + 2) buttons = kButton2;
      if (playback) dir = static_cast<std::uint16_t>(f % 16), buttons = static_cast<std::uint16_t>(f % 3);
      Input(dir, buttons);
      vecKeyState[0].m_nDirCode = cInputState::GetDirection(dir);
      scene->Play();
      TraceFrame(f);
      if (asking && !answered.first && !vPlayer.empty() && vPlayer[0].m_vFlowRun.size() > kQuestionFlow &&
          vPlayer[0].m_vFlowRun[kQuestionFlow].m_nFA != 0)
        answered = {f, vPlayer[0].m_vFlowRun[kQuestionFlow].m_nFA};
      if (scene->m_nState != STAGE_PLAY) break;
    }
    endState = scene->m_nState;
    CloseFrameTrace();
    scene.reset();
    return ReadLines(trace);
  }

  // The question holds the stage on thPause, which runs its frames on the manual clock; in
  // playback the message goes on as soon as its countdown is over.
  void StartHolds() {
    asking = true;
    // The message window draws its text into a surface of its own: a graphics device and the
    // message font must be there.
    pictures = std::make_unique<TempGameDir>();
    ASSERT_TRUE(StartGraphics(kGfxConfigs[0]));
    for (int i = 0; i < 3; ++i) fontDefs[i] = FontDefTable[i];
    ASSERT_EQ(DDCreateFonts(fonts, fontDefs, 3), 1);
    lpMessageFont = &fonts[1];
    plat::SetClock(&clock);
    SceneServices.pfnPresent = [] { return 1; };
    SceneServices.pfnAfterPoll = HoldInput;
    bAppActive = 1;
    savedAutoSec = recOption.m_nMsgAutoSec;
    recOption.m_nMsgAutoSec = 1;
  }

  std::vector<std::string> Record() {
    SceneMgr.nGameType = 3;
    BuildStage(asking);
    return Run(folder / "record.jsonl", false);
  }

  // The replay file the end of the attempt saved, as a game path.
  std::string SavedReplay() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder / "user_data" / "rpl4"))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? "" : "user_data\\rpl4\\" + names.front();
  }

  std::vector<std::string> PlayBack(const std::string& replay, const std::filesystem::path& trace) {
    SceneMgr.nGameType = 4;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(recReplay.LoadFile(replay, recStageFile, recStage, recSave, &status), 1) << RecordStatusText(status);
    return Run(trace, true);
  }

  // The question of the fixture stage, when `asking`: asked in frame kAskFrom; the frame of play
  // that first saw its answer in fA, and that answer.
  static constexpr int kAskFrom = 3;
  static constexpr std::size_t kQuestionFlow = 3;  // after the demo player's three
  static constexpr std::uint16_t kButton2 = 2;
  bool asking = false;
  std::pair<int, int> answered{0, 0};
  plat::ManualClock clock;
  int savedAutoSec = 0;
  std::unique_ptr<TempGameDir> pictures;  // the system pictures the device starts with
  DDFONTDEF fontDefs[3];
  cFont fonts[3];
  cTracedPlayServices traced{services};
  int endState = -1;
  std::unique_ptr<cStageScene> scene;
};

TEST(ReplayTraceFieldsTest, TheFirstDifferenceNamesItsFrameAndField) {
  const std::vector<std::string> a = {
      R"({"frame":1,"rand":5,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":[]})",
      R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":["s9"]})"};
  std::vector<std::string> b = a;
  EXPECT_EQ(FirstDifference(a, b), "");
  b[1] = R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":4}],"sounds":["s9"]})";
  EXPECT_EQ(FirstDifference(a, b), "frame 2: objects[1].m_dX recorded 3, played back 4");
  b = a;
  b[1] = R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":[]})";
  EXPECT_EQ(FirstDifference(a, b), R"(frame 2: sounds[0] recorded "s9", played back nothing)");
  b.pop_back();
  EXPECT_EQ(FirstDifference(a, b), "the recording ends on frame 2, the playback on frame 1");
  // A field behind the digest is named before the digest; the digest alone when nothing else differs.
  const std::vector<std::string> c = {R"({"frame":1,"digest":"00aa","rand":5})"};
  EXPECT_EQ(FirstDifference(c, {R"({"frame":1,"digest":"00bb","rand":7})"}), "frame 1: rand recorded 5, played back 7");
  EXPECT_EQ(FirstDifference(c, {R"({"frame":1,"digest":"00bb","rand":5})"}),
            R"(frame 1: digest recorded "00aa", played back "00bb")");
}

// Two traces of the program named in the environment (scripts/test.sh: the same input through the
// normal and the sanitizer build's player) agree frame for frame; else the first frame and field
// that differ are named.
TEST(ReplayTraceFieldsTest, DISABLED_TheNamedTracesAgree) {
  const char* a = std::getenv("KX_TRACE_A");
  const char* b = std::getenv("KX_TRACE_B");
  ASSERT_TRUE(a && b) << "run by scripts/test.sh";
  const std::vector<std::string> first = ReadLines(a), second = ReadLines(b);
  ASSERT_FALSE(first.empty()) << a << " holds no frame";
  EXPECT_EQ(FirstDifference(first, second), "") << a << " against " << b;
}

// The child half of the fresh-process check (run only by it): plays the replay named in the
// environment from its game folder and writes the trace beside it.
TEST_F(ReplayRoundTripTest, DISABLED_PlayBackTheNamedReplay) {
  const char* dir = std::getenv("KX_ROUND_TRIP_DIR");
  const char* replay = std::getenv("KX_ROUND_TRIP_REPLAY");
  ASSERT_TRUE(dir && replay) << "run by ReplayRoundTripTest.AFreshProcessPlaysTheSavedReplayFrameForFrame";
  if (std::getenv("KX_ROUND_TRIP_ASKING")) StartHolds();
  previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  PlayBack(replay, std::filesystem::path(dir) / "child.jsonl");
  std::ofstream(std::filesystem::path(dir) / "child_answer.txt") << answered.first << ' ' << answered.second;
}

TEST_F(ReplayRoundTripTest, AFreshProcessPlaysTheSavedReplayFrameForFrame) {
  const std::vector<std::string> recorded = Record();
  ASSERT_GT(recorded.size(), 100u);
  ASSERT_LT(recorded.size(), static_cast<std::size_t>(kMaxFrames)) << "the attempt never ended";
  int deaths = 0;
  std::size_t deathFrame = 0;
  for (std::size_t f = 0; f < recorded.size(); ++f) {
    if (recorded[f].find("\"s9\"") == std::string::npos) continue;
    ++deaths;
    deathFrame = f + 1;
  }
  EXPECT_EQ(deaths, 1) << "the player dies once";
  // The frame of the death is not drawn; the dying player is drawn for nTargetFps + 1 frames, and
  // the last of them starts the next attempt at its caption.
  EXPECT_EQ(recorded.size(), deathFrame + static_cast<std::size_t>(SceneMgr.nTargetFps) + 1);
  EXPECT_EQ(endState, STAGE_CAPTION);
  const std::string replay = SavedReplay();
  ASSERT_FALSE(replay.empty());
  const std::vector<std::string> expected = WithoutNextAttemptRequests(recorded);

  // Twice here (nothing of one playback may reach the next) ...
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "first.jsonl"))), "");
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "second.jsonl"))), "");

  // ... and once in a fresh process: this binary, or the one KX_ROUND_TRIP_PLAYER names (the same
  // tests of another build, so that a replay recorded by one build is played back by the other).
  const char* player = std::getenv("KX_ROUND_TRIP_PLAYER");
  const std::string self =
      player && *player ? std::string(player) : std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "KX_ROUND_TRIP_DIR='" + folder.string() + "' KX_ROUND_TRIP_REPLAY='" + replay + "' '" +
                              self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ReplayRoundTripTest.DISABLED_PlayBackTheNamedReplay > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(ReadLines(folder / "child.jsonl"))), "");
}

// The question asked in play is answered from scripted input (the second of three rows, not the
// default); the saved replay takes the same answer, on the same frame, in this process and in a
// fresh one, and every frame's digest agrees.
TEST_F(ReplayRoundTripTest, AChoiceMadeInPlayIsTakenAgainByAFreshProcess) {
  StartHolds();
  gHoldScripted = true;
  gHoldPolls = 0;
  const std::vector<std::string> recorded = Record();
  gHoldScripted = false;
  ASSERT_GT(answered.first, 0) << "the question was never answered";
  ASSERT_EQ(bQuit, 0);
  EXPECT_EQ(answered.second, kxbuild::kQuestionValues[1]);
  const std::pair<int, int> recordedAnswer = answered;
  ASSERT_LT(recorded.size(), static_cast<std::size_t>(kMaxFrames)) << "the attempt never ended";
  EXPECT_EQ(endState, STAGE_CAPTION);
  const std::string replay = SavedReplay();
  ASSERT_FALSE(replay.empty());
  const std::vector<std::string> expected = WithoutNextAttemptRequests(recorded);

  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "first.jsonl"))), "");
  EXPECT_EQ(answered, recordedAnswer);

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "KX_ROUND_TRIP_ASKING=1 KX_ROUND_TRIP_DIR='" + folder.string() +
                              "' KX_ROUND_TRIP_REPLAY='" + replay + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ReplayRoundTripTest.DISABLED_PlayBackTheNamedReplay > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(ReadLines(folder / "child.jsonl"))), "");
  std::ifstream child(folder / "child_answer.txt");
  std::pair<int, int> childAnswer{0, 0};
  child >> childAnswer.first >> childAnswer.second;
  EXPECT_EQ(childAnswer, recordedAnswer);
}

}  // namespace
