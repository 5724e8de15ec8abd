/*
 * Records a scripted play of a stage, then plays the saved replay back and compares the two runs
 * by their frame traces. Run drives the scene for both, one frame at a time, and returns the
 * trace's lines; Record and PlayBack prepare the global records it starts from.
 * ExpectPlaysBackAsRecorded takes the single replay left by the recording and repeats it twice in
 * this process and once in a new one. StartHolds adds graphics, fonts and a test clock, which
 * TearDown takes away again.
 */
#include "replay_round_trip_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>

#include "app/game_mode.h"
#include "demo_game.h"
#include "demo_stage.h"
#include "game_builder.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_files.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/record_file.h"
#include "scene/frame_trace.h"
#include "stage_world_access.h"

namespace {
constexpr std::uint32_t kSeed = 912367;

// Gives null while another scene is current, and the trace callbacks pass that on.
cStageScene* CurrentTestScene() { return SceneMgr.nCurScene == SCENE_PLAY ? LiveTestScene() : nullptr; }
constexpr const char* kStagePath = "data\\stg4\\Stage1.stg4";

// Replaces the polled input completely. The count goes up before it is compared, so from 0 the
// 22nd poll presses down and the 26th presses button 1, each for one poll; without gHoldScripted
// the polls are counted but nothing is pressed.
void HoldInput(CheckedVector<cInputState>& states) {
  const int poll = ++gHoldPolls;
  states[0].m_wDir = gHoldScripted && poll == 22 ? KEY_DOWN : 0;
  states[0].m_wButton = gHoldScripted && poll == 26 ? 1 : 0;
}
}  // namespace

bool gHoldScripted = false;
int gHoldPolls = 0;

// Depends on f alone, so each run gets the same input. Frames 1 to 10 are idle, then right is
// held, except for left in frames 131 to 145; the button is down in frames 61 to 80. Frame 70
// gives right with the button, frame 140 left without it.
void ScriptedWords(int f, std::uint16_t& dir, std::uint16_t& buttons) {
  constexpr std::uint16_t kLeft = 1, kRight = 2, kButton1 = 1;
  dir = buttons = 0;
  if (f > 10) dir = kRight;
  if (f > 60 && f <= 80) buttons = kButton1;
  if (f > 130 && f <= 145) dir = kLeft;
}

void ReplayRoundTripTest::SetUp() {
  StageSceneTest::SetUp();
  // Deaths start the death effect, and effect 0 (plain) must be in the tables.
  GameRecords().recDatabase.m_vCharaEffect.resize(1);
  // A fixed seed clock, so that runs do not differ by the time they start.
  services.nSeedClock = kSeed;
  SetPlayServices(&traced);
  // The trace follows the test's live play scene while it is the current scene, as the program's
  // follows its own.
  FRAMETRACEPLAY trace;
  trace.pfnDigest = [](cStateDigest& digest) { FeedStagePlayDigest(CurrentTestScene(), digest); };
  trace.pfnAppendKeys = [](std::string& line) { AppendStagePlayKeys(CurrentTestScene(), line); };
  SetFrameTracePlay(trace);
}

void ReplayRoundTripTest::TearDown() {
  if (holding) {
    plat::SetClock(nullptr);
    GameRecords().recOption.m_nMsgAutoSec = savedAutoSec;
    // lpMessageFont points into fonts, so it is cleared before they are released, and the fonts go
    // before the graphics stop.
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

void ReplayRoundTripTest::BuildStage(bool question) {
  WriteStage("Stage1.stg4");
  // The automatic save needs this folder to exist; without it the write fails.
  std::filesystem::create_directories(folder / "user_data" / "rpl4");
  GameRecords().recStageFile.Init();
  GameRecords().recStageFile.m_nWidth = kxbuild::kStageWidth;
  GameRecords().recStageFile.m_nHeight = kxbuild::kStageHeight;
  GameRecords().recStageFile.m_nViewExtraX = GameRecords().recStageFile.m_nWidth * 32;
  GameRecords().recStageFile.m_nViewExtraY = GameRecords().recStageFile.m_nHeight * 32;
  kxbuild::BuildDemoStage(GameRecords().recStageFile);
  if (question) kxbuild::AddQuestion(GameRecords().recStageFile);
  GameRecords().recStageFile.m_strPath = kStagePath;
  GameRecords().recStageFile.m_bReplaySave = 1;
  // Copied only after the stage is built, so that the play records get the finished settings.
  GameRecords().recStage.CopySettingsFrom(GameRecords().recStageFile);
  // What loading the stage file keeps for restarts.
  GameRecords().recPlayerDef =
      GameRecords().recStageFile.m_vPlacedChara.At(GameRecords().recStageFile.FindPlayerChara());
  GameRecords().recSystem.m_bReplayRecord = 1;
  // 2 saves uncleared plays too; 1 would save only a cleared one.
  GameRecords().recOption.m_nReplayAutoSave = 2;
  GameRecords().recSave.m_nLives = 3;
}

// The random suffix keeps runs apart in the shared temporary folder. The working directory moves
// there before the data is loaded because the game's paths are relative.
void ReplayRoundTripTest::BuildDemo() {
  std::random_device rd;
  folder = std::filesystem::temp_directory_path() / ("kx_demo_replay_" + std::to_string(rd()));
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(folder, error)) << error;
  std::filesystem::create_directories(folder / "user_data" / "rpl4");
  previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  LoadDemoData();
}

void ReplayRoundTripTest::LoadDemoData() {
  ASSERT_EQ(GameRecords().recDatabase.LoadAll(), 1);
  ASSERT_EQ(GameRecords().recSystem.LoadFromFile(DataPath[DP_SYSTEM]), 1);
  ASSERT_EQ(GameRecords().recCommonPalette.LoadFromFile(DataPath[DP_COMMONPALETTE]), 1);
}

void ReplayRoundTripTest::StartDemoStage(const std::string& path) {
  SceneMgr.nGameType = GAMETYPE_FREE;
  ASSERT_EQ(StartStageFile(GameRecords(), path, 1), 1) << path;
  GameRecords().recOption.m_nReplayAutoSave = 2;
}

std::vector<std::string> ReplayRoundTripTest::Run(const std::filesystem::path& trace, bool playback) {
  // Removes an older trace, so that it cannot be taken for this run's.
  std::filesystem::remove(trace);
  std::string error;
  EXPECT_TRUE(OpenFrameTrace(trace.string(), error)) << error;
  TracedSounds().clear();
  scene = std::make_unique<cStageScene>(GameRecords(), TestSceneHost());
  scene->Setup(cStageScene::SETUP_FIRST, cStageScene::SETUP_NEW_PLAY);
  scene->m_nState = STAGE_PLAY;
  answered = {0, 0};
  for (int f = 1; f <= maxFrames; ++f) {
    std::uint16_t dir, buttons;
    script(f, dir, buttons);
    if (asking && f >= kAskFrom && f < kAskFrom + 2) buttons = kButton2;
    // Playback gets input unrelated to the script, such as direction 3 and buttons 2 at frame 35.
    // If the scene listened to it instead of the replay, the traces would differ.
    if (playback) dir = static_cast<std::uint16_t>(f % 16), buttons = static_cast<std::uint16_t>(f % 3);
    Input(dir, buttons);
    // The direction code is derived from the direction word and has to be set along with it.
    vecKeyState[0].m_nDirCode = cInputState::GetDirection(dir);
    scene->Play();
    TraceFrame(f);
    // Notes the first frame at which the question's flow holds a nonzero answer, and that answer.
    // The size test comes before the index because the flow may not be there yet.
    if (asking && !answered.first && !StageWorld().m_vPlayer.empty() &&
        StageWorld().m_vPlayer[0].m_vFlowRun.size() > kQuestionFlow &&
        StageWorld().m_vPlayer[0].m_vFlowRun[kQuestionFlow].m_nFA != 0)
      answered = {f, StageWorld().m_vPlayer[0].m_vFlowRun[kQuestionFlow].m_nFA};
    // Tested after TraceFrame, so the frame that ends the play is in the trace too.
    if (scene->m_nState != STAGE_PLAY) break;
  }
  // Read before the scene is destroyed; the trace is likewise closed before its lines are read
  // back.
  endState = scene->m_nState;
  CloseFrameTrace();
  scene.reset();
  return ReadLines(trace);
}

void ReplayRoundTripTest::StartHolds(bool ownPictures) {
  // Set first, so that TearDown stops the graphics even if an assertion below returns early.
  holding = true;
  if (ownPictures) pictures = std::make_unique<TempGameDir>();
  ASSERT_TRUE(StartGraphics(kGfxConfigs[0]));
  for (int i = 0; i < 3; ++i) fontDefs[i] = FontDefTable[i];
  ASSERT_EQ(DDCreateFonts(fonts, fontDefs, 3), 1);
  lpMessageFont = &fonts[1];
  plat::SetClock(&clock);
  SceneServices.pfnPresent = [] { return 1; };
  SceneServices.pfnAfterPoll = HoldInput;
  bAppActive = 1;
  savedAutoSec = GameRecords().recOption.m_nMsgAutoSec;
  GameRecords().recOption.m_nMsgAutoSec = 1;
}

std::vector<std::string> ReplayRoundTripTest::Record() {
  // Under GAMETYPE_REPLAY the automatic save would refuse, leaving nothing to play back.
  SceneMgr.nGameType = GAMETYPE_FREE;
  BuildStage(asking);
  return Run(folder / "record.jsonl", false);
}

std::string ReplayRoundTripTest::SavedReplay() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder / "user_data" / "rpl4"))
    names.push_back(e.path().filename().string());
  std::string shown;
  // The text of any message boxes goes into the failure message, where it may tell why no replay
  // was saved.
  for (const auto& c : boxes.Calls()) shown += c.strText + "\n";
  EXPECT_EQ(names.size(), 1u) << shown;
  return names.empty() ? "" : "user_data\\rpl4\\" + names.front();
}

// The second playback shows that the first left nothing behind that alters the result, and the new
// process that nothing from the recording is needed in memory. FirstDifference gives an empty
// string for equal traces.
void ReplayRoundTripTest::ExpectPlaysBackAsRecorded(const std::vector<std::string>& recorded, const std::string& env) {
  const std::string replay = SavedReplay();
  ASSERT_FALSE(replay.empty());
  const std::vector<std::string> expected = WithoutNextAttemptRequests(recorded);
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "first.jsonl"))), "");
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "second.jsonl"))), "");
  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBackInAFreshProcess(replay, env, true))), "");
}

std::vector<std::string> ReplayRoundTripTest::PlayBack(const std::string& replay, const std::filesystem::path& trace) {
  // This game type also stops the playback from saving a replay of its own, so SavedReplay would
  // still find just one.
  SceneMgr.nGameType = GAMETYPE_REPLAY;
  RecordStatus status = RecordStatus::Ok;
  EXPECT_EQ(GameRecords().recReplay.LoadFile(replay, GameRecords().recStageFile, GameRecords().recStage,
                                             GameRecords().recSave, &status),
            1)
      << RecordStatusText(status);
  return Run(trace, true);
}

std::vector<std::string> ReplayRoundTripTest::PlayBackInAFreshProcess(const std::string& replay, const std::string& env,
                                                                      bool crossBuild) {
  // With crossBuild, KX_ROUND_TRIP_PLAYER may name another program to play the replay; if it is
  // unset or empty, this test program runs itself again.
  const char* player = crossBuild ? std::getenv("KX_ROUND_TRIP_PLAYER") : nullptr;
  const std::string self = player && *player ? std::string(player)
                                             : std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::remove(folder / "child.jsonl");
  // env stands unquoted in front, so it can hold several assignments; the single quotes keep the
  // shell from changing the backslashes in the replay's path. The filter picks one disabled test,
  // which runs only because disabled tests are switched on.
  const std::string command = env + " KX_ROUND_TRIP_DIR='" + folder.string() + "' KX_ROUND_TRIP_REPLAY='" + replay +
                              "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ReplayRoundTripTest.DISABLED_PlayBackTheNamedReplay > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadLines(folder / "child.jsonl");
}
