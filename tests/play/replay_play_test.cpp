// Replays in play: the start of each attempt, the automatic save at its end and the F1/F2 save keys.
#include <gtest/gtest.h>

#include <vector>

#include "../gamedata/replay_fixture.h"
#include "app/app_state.h"
#include "app/game_mode.h"
#include "app/random.h"
#include "gamedata/game_records.h"
#include "play/stage/replay_play.h"
#include "records/record_file.h"
#include "records/records_state.h"

namespace {

// Each case starts from a state in which the replay is saved, changes one condition and states
// whether a save is then attempted. The calls after the table share one context to show its
// bAlreadySaved flag at work.
TEST_F(ReplayFileTest, AutomaticSaveDecisions) {
  GameRecords().recSystem.m_bReplayRecord = 1;
  GameRecords().recStageFile.m_bReplaySave = 1;
  GameRecords().recStageFile.m_strPath = "data\\stg4\\s.stg4_000";
  GameRecords().recOption.m_nReplayAutoSave = 2;
  const std::uint16_t words[2] = {1, 2};
  GameRecords().recReplay.RecordFrame(words);
  // Static, so that the lambdas below can use it without a capture; change is a plain function
  // pointer, and only a lambda that captures nothing converts to one.
  static std::uint64_t freeBytes;
  freeBytes = kReplayMinFreeBytes;
  struct Case {
    const char* what;
    void (*change)(REPLAYAUTOSAVE&);
    // The expected return value. 1 means a save was tried, not that it succeeded: the next test
    // gets 1 from a failed write.
    int attempted;
  };
  const Case kCases[] = {
      {"saves", [](REPLAYAUTOSAVE&) {}, 1},
      {"playback", [](REPLAYAUTOSAVE& c) { c.nGameType = GAMETYPE_REPLAY; }, 0},
      {"recording off", [](REPLAYAUTOSAVE&) { GameRecords().recSystem.m_bReplayRecord = 0; }, 0},
      {"direct start", [](REPLAYAUTOSAVE& c) { c.bDirectStartToTitle = 1; }, 0},
      {"test play", [](REPLAYAUTOSAVE& c) { c.bTestPlay = 1; }, 0},
      {"saved already", [](REPLAYAUTOSAVE& c) { c.bAlreadySaved = 1; }, 0},
      {"stage refuses", [](REPLAYAUTOSAVE&) { GameRecords().recStageFile.m_bReplaySave = 0; }, 0},
      {"stage refuses, Replay_On 2",
       [](REPLAYAUTOSAVE& c) {
         // The setting outweighs the stage's refusal; the case before has the same refusal without
         // it and expects 0.
         GameRecords().recStageFile.m_bReplaySave = 0;
         c.bReplayOnSetting2 = 1;
       },
       1},
      {"option off", [](REPLAYAUTOSAVE&) { GameRecords().recOption.m_nReplayAutoSave = 0; }, 0},
      {"clears only, not cleared", [](REPLAYAUTOSAVE&) { GameRecords().recOption.m_nReplayAutoSave = 1; }, 0},
      {"clears only, cleared",
       [](REPLAYAUTOSAVE&) {
         GameRecords().recOption.m_nReplayAutoSave = 1;
         GameRecords().recReplay.m_bClear = 1;
       },
       1},
      {"one byte short of space", [](REPLAYAUTOSAVE&) { freeBytes = kReplayMinFreeBytes - 1; }, 0},
  };
  // The context is new for each case because a save sets bAlreadySaved in it, which would turn the
  // later cases into refusals.
  for (const Case& c : kCases) {
    REPLAYAUTOSAVE ctx;
    // Reads freeBytes when called, so a case that changes the value afterwards still takes effect.
    // Exactly kReplayMinFreeBytes is enough; one byte less refuses.
    ctx.diskFree = [] { return freeBytes; };
    c.change(ctx);
    EXPECT_EQ(AutoSaveReplay(GameRecords(), ctx), c.attempted) << c.what;
    // The cases change global records, so all of them are put back here. Without this, "recording
    // off" would make the cases after it return 0 for the wrong reason.
    GameRecords().recSystem.m_bReplayRecord = 1;
    GameRecords().recStageFile.m_bReplaySave = 1;
    GameRecords().recOption.m_nReplayAutoSave = 2;
    GameRecords().recReplay.m_bClear = 0;
    freeBytes = kReplayMinFreeBytes;
  }
  // Once per attempt; nothing recorded, nothing saved.
  REPLAYAUTOSAVE ctx;
  ctx.diskFree = [] { return freeBytes; };
  EXPECT_EQ(AutoSaveReplay(GameRecords(), ctx), 1);
  EXPECT_EQ(ctx.bAlreadySaved, 1);
  EXPECT_EQ(AutoSaveReplay(GameRecords(), ctx), 0);
  GameRecords().recReplay.Reset();
  // A new context, so that the 0 below comes from the emptied replay and not from bAlreadySaved.
  REPLAYAUTOSAVE empty;
  empty.diskFree = ctx.diskFree;
  EXPECT_EQ(AutoSaveReplay(GameRecords(), empty), 0);
}

// The save's folder is missing, so the write fails. The attempt still counts as made, the story
// save after it works, and the failure stays on record until ForgetFailedSaves.
TEST_F(ReplayFileTest, FailedAutomaticSaveDoesNotStopTheClearsSave) {
  GameRecords().recSystem.m_bReplayRecord = 1;
  GameRecords().recStageFile.m_bReplaySave = 1;
  GameRecords().recOption.m_nReplayAutoSave = 2;
  GameRecords().recStageFile.m_strPath = "s.stg4_000";
  const std::uint16_t words[2] = {1, 2};
  GameRecords().recReplay.RecordFrame(words);
  std::filesystem::remove_all(folder.Path() / "user_data" / "rpl4");
  REPLAYAUTOSAVE ctx;
  ctx.diskFree = [] { return kReplayMinFreeBytes; };
  RecordStatus status;
  // Must be false beforehand, or the later check would prove nothing about this save.
  EXPECT_FALSE(AnySaveFailed());
  testing::internal::CaptureStderr();
  EXPECT_EQ(AutoSaveReplay(GameRecords(), ctx, &status), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, RecordStatus::WriteFailed);
  // Named as every failed save names its file.
  EXPECT_EQ(said.rfind("kestrix: user_data\\rpl4\\", 0), 0u) << said;
  EXPECT_EQ(bQuit, 0);
  EXPECT_EQ(GameRecords().recSave.SaveSlot(0), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "user_data" / "story" / "Story01.dat"));
  // The run is marked: it ends with the status of a failed save. So is one whose replay was not even
  // tried for want of space.
  EXPECT_TRUE(AnySaveFailed());
  // Clears the mark of the first failure, so that the last check can only see the one caused by
  // lack of space.
  ForgetFailedSaves();
  REPLAYAUTOSAVE full;
  full.diskFree = [] { return kReplayMinFreeBytes - 1; };
  EXPECT_EQ(AutoSaveReplay(GameRecords(), full), 0);
  EXPECT_TRUE(AnySaveFailed());
}

// The second argument tells playback (1) from a new play (0), the third offers a seed, and the
// result is the seed in use. A new play while recording first moves the current replay and its
// starting save to the previous ones.
TEST_F(ReplayFileTest, AttemptsMoveToThePreviousReplayAndSeedTheGenerator) {
  GameRecords().recSystem.m_bReplayRecord = 1;
  GameRecords().recSave.m_nScore = 1;
  EXPECT_EQ(BeginReplayAttempt(GameRecords(), 0, 111), 111u);
  const std::uint16_t words[2] = {3, 4};
  GameRecords().recReplay.RecordFrame(words);
  // The first number drawn after seeding with 111, kept to compare with the playback below.
  const int first = RandRange(0, 32767);
  GameRecords().recSave.m_nScore = 2;
  BeginReplayAttempt(GameRecords(), 0, 222);
  EXPECT_EQ(GameRecords().recReplayPrev.m_nSeed, 111);
  EXPECT_FALSE(GameRecords().recReplayPrev.Empty());
  EXPECT_TRUE(GameRecords().recReplay.Empty());
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 222);
  EXPECT_EQ(GameRecords().recSaveAtReplayPrev.m_nScore, 1);
  EXPECT_EQ(GameRecords().recSaveAtReplay.m_nScore, 2);

  // Playback takes the replay's seed and starts its streams again.
  GameRecords().recReplay = GameRecords().recReplayPrev;
  std::uint16_t out[2];
  // Uses up the only recorded frame, so that the next attempt has to rewind the streams before 3
  // can be read again.
  GameRecords().recReplay.PlayFrame(out);
  // The offered 999 is ignored in favour of the replay's own 111, and the generator then repeats
  // its first number.
  EXPECT_EQ(BeginReplayAttempt(GameRecords(), 1, 999), 111u);
  EXPECT_EQ(RandRange(0, 32767), first);
  EXPECT_EQ(GameRecords().recReplay.PlayFrame(out), 0);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(GameRecords().recReplayPrev.m_nSeed, 111);  // nothing moved

  GameRecords().recSystem.m_bReplayRecord = 0;  // not recording: only the seed
  BeginReplayAttempt(GameRecords(), 0, 333);
  EXPECT_EQ(GameRecords().recReplay.m_nSeed, 111);
}

// F1 asks for request 0, the current play, and F2 for request 1, the previous one. Sound 1 goes
// with a request and sound 3 with a refusal.
TEST_F(ReplayFileTest, SaveKeysAskForTheCurrentOrPreviousPlay) {
  GameRecords().recSystem.m_bReplayRecord = 1;
  GameRecords().recSystem.m_bReplayKeySave = 1;
  GameRecords().recStageFile.m_bReplaySave = 1;
  int f = 0;  // the key held: 0 none, 1 F1, 2 F2
  std::vector<int> sounds, requests;
  REPLAYKEYS keys;
  // Captures f by reference, so setting f later presses or releases a key without rebuilding keys.
  keys.keyHeld = [&](int key) { return key == f; };
  keys.playSound = [&](int n) { sounds.push_back(n); };
  keys.requestSave = [&](int which) { requests.push_back(which); };

  // F1 with nothing recorded: the refusal sound, at most once per 60 frames of holding.
  f = 1;
  int refused = 0;
  // 121 calls sound at frames 0, 60 and 120, hence three refusals; 120 calls would give only two.
  for (int frame = 0; frame < 121; ++frame) refused += CheckReplaySaveKeys(GameRecords(), keys);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(sounds, (std::vector<int>{3, 3, 3}));
  const std::uint16_t words[2] = {1, 1};
  GameRecords().recReplay.RecordFrame(words);
  GameRecords().recReplayPrev.RecordFrame(words);
  sounds.clear();
  // F1 is still held and the last refusal was one call ago, yet the save is requested at once: the
  // 60-frame pause limits only the refusals.
  EXPECT_EQ(CheckReplaySaveKeys(GameRecords(), keys), 1);
  f = 2;
  EXPECT_EQ(CheckReplaySaveKeys(GameRecords(), keys), 1);
  EXPECT_EQ(keys.nWhich, 1);
  f = 0;
  EXPECT_EQ(CheckReplaySaveKeys(GameRecords(), keys), 0);
  EXPECT_EQ(requests, (std::vector<int>{0, 1}));
  EXPECT_EQ(sounds, (std::vector<int>{1, 1}));
  keys.nGameType = GAMETYPE_REPLAY;  // playback: the keys do nothing
  f = 1;
  EXPECT_EQ(CheckReplaySaveKeys(GameRecords(), keys), 0);
}

}  // namespace
