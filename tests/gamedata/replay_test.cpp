// Replays: run-length recording and playback, the choice stream, the record's bytes, replay files
// and their names, and playback in a fresh process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>

#include "../support/test_world.h"
#include "app/path_utils.h"
#include "app/random.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/stage_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "replay_fixture.h"
#include "save_fixture.h"
#include "stage_fixtures.h"
#include "stored_floats.h"

namespace {

using saveraw::GameFolder;
using Words = std::vector<std::array<std::uint16_t, 2>>;

Words Play(cReplayData& r, int maxFrames = 1000) {
  Words out;
  std::array<std::uint16_t, 2> w{};
  while (static_cast<int>(out.size()) < maxFrames && !r.PlayFrame(w.data())) out.push_back(w);
  return out;
}

TEST(ReplayDataTest, RunLengthRecordingAndPlayback) {
  cTestWorld world;
  cReplayData r;
  const Words frames = {{5, 0}, {5, 0}, {7, 0}};
  for (auto f : frames) r.RecordFrame(f.data());
  EXPECT_EQ(r.m_vecKeyWord1, (CheckedVector<std::uint16_t>{5, 7}));
  EXPECT_EQ(r.m_vecKeyRun1, (CheckedVector<std::int32_t>{2, 1}));
  EXPECT_EQ(r.m_vecKeyWord2, (CheckedVector<std::uint16_t>{0}));
  EXPECT_EQ(r.m_vecKeyRun2, (CheckedVector<std::int32_t>{3}));
  EXPECT_EQ(r.InputFault(), "");  // what the recorder writes can always be played back
  EXPECT_EQ(Play(r), frames);
  std::array<std::uint16_t, 2> w{9, 9};
  EXPECT_EQ(r.PlayFrame(w.data()), 1);  // the fourth call: over, nothing written
  EXPECT_EQ(w[0], 9);

  // The record's bytes: members, no strings, then the five streams (choices in the middle).
  r.m_nSeed = 0x1234;
  r.m_bClear = 1;
  r.PushChoice(2);
  RawBytes expected;
  expected.I32(996).I32(2).I32(0x1234).I32(1).I32(0);
  expected.I32(2).I16(5).I16(7).I32(1).I16(0).I32(1).I32(2).I32(2).I32(2).I32(1).I32(1).I32(3);
  cRecordWriter out("unused");
  out.WriteInt32(996);
  r.Save(out);
  EXPECT_EQ(out.Bytes(), expected.Get());

  // A copy plays from its start; choices come back in order, then 0.
  cReplayData copy = r;
  EXPECT_EQ(Play(copy), frames);
  EXPECT_EQ(copy.PopChoice(), 2);
  EXPECT_EQ(copy.PopChoice(), 0);
}

TEST(ReplayDataTest, StreamsOfDifferentLengthEndWithTheFirst) {
  cReplayData r;
  r.m_vecKeyWord1 = {1};
  r.m_vecKeyRun1 = {5};
  r.m_vecKeyWord2 = {2, 3};
  r.m_vecKeyRun2 = {2, 1};
  EXPECT_EQ(Play(r).size(), 3u);
}

TEST(ReplayDataTest, OldRecordsAndDamagedStreams) {
  cTestWorld world;
  // Before 931 no clear flag, before 974 no choices; a replay loaded over another keeps nothing of it.
  cReplayData r;
  r.m_bClear = 1;
  r.m_vecChoice = {4, 4};
  auto old = RawBytes().I32(930).I32(1).I32(77).I32(0).I32(1).I16(3).I32(1).I16(0).I32(1).I32(4).I32(1).I32(4);
  ASSERT_EQ(r.LoadFromBytes(old), 1);
  EXPECT_EQ(r.m_nSeed, 77);
  EXPECT_EQ(r.m_bClear, 0);
  EXPECT_TRUE(r.m_vecChoice.empty());
  EXPECT_EQ(Play(r).size(), 4u);

  auto withChoices = RawBytes()
                         .I32(974)
                         .I32(2)
                         .I32(1)
                         .I32(1)
                         .I32(0)
                         .I32(1)
                         .I16(3)
                         .I32(1)
                         .I16(0)
                         .I32(2)
                         .I32(8)
                         .I32(9)
                         .I32(1)
                         .I32(4)
                         .I32(1)
                         .I32(4);
  ASSERT_EQ(r.LoadFromBytes(withChoices), 1);
  EXPECT_EQ(r.m_vecChoice, (CheckedVector<std::int32_t>{8, 9}));

  // A word without its run is damage, not a crash at playback.
  auto mismatched = RawBytes()
                        .I32(996)
                        .I32(2)
                        .I32(1)
                        .I32(0)
                        .I32(0)
                        .I32(2)
                        .I16(3)
                        .I16(4)
                        .I32(1)
                        .I16(0)
                        .I32(0)
                        .I32(1)
                        .I32(4)
                        .I32(1)
                        .I32(4);
  RecordStatus status;
  EXPECT_EQ(r.LoadFromBytes(mismatched, &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
}

TEST_F(ReplayFileTest, NamesFromDateStageVariationAndClear) {
  GameRecords().recSystem.m_nReplayFileName = 0;
  GameRecords().recSave.m_bVariation = 1;
  GameRecords().recSave.m_nVariationVar = 5;
  GameRecords().recSave.m_nVariationValue = 3;
  std::string name;
  MakeReplayFileName(GameRecords(), name, "data\\stg4\\c01.stg4_000", 1);
  const std::string folderAbs = Host(name).parent_path().string();
  EXPECT_EQ(Host(name).filename(), "2024_0105_093007_c01_c005_3_CLEAR_.rpl4_996");
  EXPECT_TRUE(IsRelativePath(name) == false);
  EXPECT_EQ(std::filesystem::path(folderAbs), folder.Path() / "user_data" / "rpl4");

  // The same second again gets the number 2; an uncleared attempt has no "_CLEAR_".
  RawBytes().I32(1).WriteTo(Host(name));
  std::string second;
  MakeReplayFileName(GameRecords(), second, "data\\stg4\\c01.stg4_000", 1);
  EXPECT_EQ(Host(second).filename(), "2024_0105_093007_c01_c005_3_CLEAR_ (2).rpl4_996");
  GameRecords().recSave.m_bVariation = 0;
  MakeReplayFileName(GameRecords(), second, "c02.stg4_000", 0);
  EXPECT_EQ(Host(second).filename(), "2024_0105_093007_c02.rpl4_996");
  MakeReplayFileName(GameRecords(), second, "", 1);
  EXPECT_EQ(second, "");

  // By title: characters a file name cannot hold become '_'; a Shift-JIS trail byte 0x5C stays.
  GameRecords().recSystem.m_nReplayFileName = 1;
  GameRecords().recStageFile.m_strName = "a/b:..\\c\x83\x5C?";
  MakeReplayFileName(GameRecords(), second, "c01.stg4_000", 0);
  EXPECT_NE(second.find("\\user_data\\rpl4\\2024_"), std::string::npos);
  std::string expected = "2024_0105_093007_a_b_.._c\x83\x5C_.rpl4_996";
  std::string tail = second.substr(second.rfind("2024_"));
  EXPECT_EQ(tail, expected);
}

TEST_F(ReplayFileTest, FileRoundTripIsReadOnlyAndNeverReplaced) {
  GameRecords().recStage.m_nFps = 30;
  GameRecords().recStageFile.m_nFps = 60;  // the image takes its settings from recStage
  GameRecords().recStage.Normalize();      // as a loaded stage is
  GameRecords().recSaveAtReplay.Reset(0);
  GameRecords().recSaveAtReplay.m_nScore = 4321;
  GameRecords().recReplay.m_nSeed = 99;
  for (std::uint16_t w : {1, 1, 2}) {
    const std::uint16_t words[2] = {w, 0};
    GameRecords().recReplay.RecordFrame(words);
  }
  GameRecords().recReplay.PushChoice(1);
  const std::string path = "user_data\\rpl4\\a.rpl4_996";
  ASSERT_EQ(GameRecords().recReplay.SaveFile(path, GameRecords().recStageFile, GameRecords().recStage,
                                             GameRecords().recSaveAtReplay),
            1);
  const auto host = folder.Path() / "user_data" / "rpl4" / "a.rpl4_996";
  const auto bytes = RawBytes::ReadFile(host);
  EXPECT_EQ((std::filesystem::status(host).permissions() & std::filesystem::perms::owner_write),
            std::filesystem::perms::none);
  RecordStatus status;
  EXPECT_EQ(GameRecords().recReplay.SaveFile(path, GameRecords().recStageFile, GameRecords().recStage,
                                             GameRecords().recSaveAtReplay, &status),
            0);
  EXPECT_EQ(status, RecordStatus::WriteFailed);
  EXPECT_EQ(RawBytes::ReadFile(host), bytes);

  cStageData& stage = GameRecords().recStageFile;
  cStageData target;
  target.m_vPlacedChara.resize(2);
  cReplayData loaded;
  cSaveData save;
  GameRecords().recStageFile.m_nFps = 1;
  ASSERT_EQ(loaded.LoadFile(path, stage, target, save), 1);
  EXPECT_EQ(stage.m_nFps, 30);
  EXPECT_EQ(target.m_nFps, 30);
  EXPECT_TRUE(target.m_vPlacedChara.empty());
  EXPECT_EQ(save.m_nScore, 4321);
  EXPECT_EQ(loaded.m_nSeed, 99);
  EXPECT_EQ(loaded.PopChoice(), 1);
  EXPECT_EQ(Play(loaded).size(), 3u);

  // Saved again from what was loaded, and once more: the bytes settle (a stage as loaded, not as a
  // new stage is made, is what replays record in play).
  ASSERT_EQ(loaded.SaveFile("user_data\\rpl4\\b.rpl4_996", stage, target, save), 1);
  ASSERT_EQ(loaded.LoadFile("user_data\\rpl4\\b.rpl4_996", stage, target, save), 1);
  ASSERT_EQ(loaded.SaveFile("user_data\\rpl4\\c.rpl4_996", stage, target, save), 1);
  const auto settled = RawBytes::ReadFile(folder.Path() / "user_data" / "rpl4" / "b.rpl4_996");
  EXPECT_EQ(RawBytes::ReadFile(folder.Path() / "user_data" / "rpl4" / "c.rpl4_996"), settled);
  EXPECT_EQ(settled.size(), bytes.size());

  // Whole, but with input that cannot be played back: refused with the reason, the records as they were.
  cReplayData zeroRun = loaded;
  zeroRun.m_vecKeyRun1.back() = 0;
  ASSERT_EQ(zeroRun.SaveFile("user_data\\rpl4\\d.rpl4_996", stage, target, save), 1);
  stage.m_nFps = 45;
  save.m_nScore = 1;
  std::string fault;
  EXPECT_EQ(loaded.LoadFile("user_data\\rpl4\\d.rpl4_996", stage, target, save, &status, &fault), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(fault, "recorded input: a run of 0 frames");
  EXPECT_EQ(stage.m_nFps, 45);
  EXPECT_EQ(save.m_nScore, 1);
  EXPECT_EQ(Play(loaded).size(), 3u);

  // A stored double of the stage image that is no number: refused as damaged, the records as they were.
  const auto gravity = StoredDoubleOffsets("m_dGravity", [&] { return loaded.LoadFile(path, stage, target, save); });
  ASSERT_EQ(gravity.size(), 1u);
  std::filesystem::permissions(host, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::vector<std::uint8_t> nonFinite = bytes;
  PutDouble(nonFinite, gravity[0], std::numeric_limits<double>::infinity());
  RawBytes::WriteFile(host, nonFinite);
  stage.m_nFps = 45;
  EXPECT_EQ(loaded.LoadFile(path, stage, target, save, &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(stage.m_nFps, 45);

  // Cut short: refused, and the records keep what they held.
  RawBytes::WriteFile(host, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2));
  stage.m_nFps = 45;
  EXPECT_EQ(loaded.LoadFile(path, stage, target, save, &status), 0);
  EXPECT_EQ(status, RecordStatus::Damaged);
  EXPECT_EQ(loaded.m_nSeed, 99);
  EXPECT_EQ(stage.m_nFps, 45);
}

// The one exception to "never replaced": a name the player chose to replace (the save chooser asked).
// Even then a newer version's file stays as it is.
TEST_F(ReplayFileTest, AConfirmedReplaceTakesTheFilesPlaceUnlessANewerVersionWroteIt) {
  std::filesystem::create_directories(folder.Path() / "user_data" / "rpl4");
  cStageData stage, settings;
  cSaveData save;
  cReplayData replay;
  const std::uint16_t frame[2] = {0, 0};  // a replay is saved with a frame at least
  replay.RecordFrame(frame);
  const std::string path = "user_data\\rpl4\\a.rpl4_996";
  const auto host = folder.Path() / "user_data" / "rpl4" / "a.rpl4_996";
  replay.m_nSeed = 1;
  ASSERT_EQ(replay.SaveFile(path, stage, settings, save), 1);
  replay.m_nSeed = 2;
  RecordStatus status;
  ASSERT_EQ(replay.SaveFile(path, stage, settings, save, &status, REPLAYTARGET::ConfirmedReplace), 1);
  cReplayData loaded;
  ASSERT_EQ(loaded.LoadFile(path, stage, settings, save), 1);
  EXPECT_EQ(loaded.m_nSeed, 2);
  EXPECT_EQ(std::filesystem::status(host).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);

  std::vector<std::uint8_t> newer = RawBytes::ReadFile(host);
  newer[0] = 0xE5;  // 997
  std::filesystem::permissions(host, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  RawBytes::WriteFile(host, newer);
  EXPECT_EQ(replay.SaveFile(path, stage, settings, save, &status, REPLAYTARGET::ConfirmedReplace), 0);
  EXPECT_EQ(status, RecordStatus::TooNew);
  EXPECT_EQ(RawBytes::ReadFile(host), newer);
}

// A small deterministic "stage": each frame mixes the input words and a random draw into the state;
// on frames 7 and 19 a message asks for a choice, made by script while recording and taken from
// the replay in playback. One line per frame: frame, words, choice, state.
struct MiniStage {
  std::uint32_t state = 0;
  std::string Frame(int frame, const std::uint16_t* words, cReplayData& replay, bool playback) {
    int choice = -1;
    if (frame == 7 || frame == 19) {
      if (playback) {
        choice = replay.PopChoice();
      } else {
        choice = frame == 7 ? 2 : 1;
        replay.PushChoice(choice);
      }
    }
    state = state * 31 + words[0] * 7 + words[1] + static_cast<std::uint32_t>(RandRange(0, 999)) +
            static_cast<std::uint32_t>(choice + 1) * 1000;
    return std::to_string(frame) + " " + std::to_string(words[0]) + " " + std::to_string(words[1]) + " " +
           std::to_string(choice) + " " + std::to_string(state) + "\n";
  }
};

std::string PlayBack(const std::string& path) {
  cStageData& stage = GameRecords().recStageFile;
  cStageData settings;
  cSaveData save;
  cReplayData replay;
  if (!replay.LoadFile(path, stage, settings, save)) return "cannot load";
  RandSeed(static_cast<std::uint32_t>(replay.m_nSeed));
  MiniStage mini;
  std::string log;
  std::uint16_t words[2];
  for (int frame = 0; !replay.PlayFrame(words); ++frame) log += mini.Frame(frame, words, replay, true);
  return log;
}

// The child half of the fresh-process test (run only by it): plays the file named in the
// environment and writes its frame log beside it.
TEST(ReplayChild, DISABLED_PlayBackNamedFile) {
  const char* path = std::getenv("KX_REPLAY_CHILD_FILE");
  ASSERT_NE(path, nullptr) << "run by ReplayFileTest.PlaysBackInAFreshProcess";
  cTestWorld world;
  std::ofstream(std::string(path) + ".log", std::ios::binary) << PlayBack(path);
}

TEST_F(ReplayFileTest, PlaysBackInAFreshProcess) {
  GameRecords().recReplay.m_nSeed = 4242;
  RandSeed(4242);
  MiniStage mini;
  std::string log;
  const int kFrames = 40;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::uint16_t words[2] = {static_cast<std::uint16_t>((frame / 5) % 3),
                                    static_cast<std::uint16_t>(frame > 30 ? 0x10 : 0)};
    GameRecords().recReplay.RecordFrame(words);
    log += mini.Frame(frame, words, GameRecords().recReplay, false);
  }
  const std::string path = (folder.Path() / "user_data" / "rpl4" / "child.rpl4_996").string();
  ASSERT_EQ(GameRecords().recReplay.SaveFile(path.substr(folder.Path().string().size() + 1), GameRecords().recStageFile,
                                             GameRecords().recStage, GameRecords().recSaveAtReplay),
            1);

  // Twice in this process (nothing may leak from one playback into the next) ...
  EXPECT_EQ(PlayBack(path), log);
  EXPECT_EQ(PlayBack(path), log);
  // ... and once in a fresh one.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command =
      "KX_REPLAY_CHILD_FILE='" + path + "' '" + self +
      "' --gtest_also_run_disabled_tests --gtest_filter=ReplayChild.DISABLED_PlayBackNamedFile > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(path + ".log", std::ios::binary);
  const std::string childLog((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(childLog, log);
  EXPECT_EQ(std::count(childLog.begin(), childLog.end(), '\n'), kFrames);  // ends on the same frame
}

}  // namespace

namespace {

// Replay files of older versions, written byte by byte: a stage image of that version, the replay
// record (no clear flag before 931, no choices before 974), and the save data from 173 on.
class OldReplayFileTest : public StageTest {
 protected:
  RawBytes OldFile(int version) {
    RawStage stage;
    stage.version = version;
    stage.trailer = version >= 173;
    RawBytes file = stage.Build();
    file.I32(version >= 931 ? 2 : 1).I32(55);
    if (version >= 931) file.I32(1);
    file.I32(0);
    file.I32(2).I16(4).I16(6).I32(1).I16(0);
    if (version >= 974) file.I32(1).I32(3);
    file.I32(2).I32(2).I32(1).I32(1).I32(3);
    if (version > 172) {
      auto save = saveraw::SaveBody(version);
      file.Put(save.Get().data(), save.Size());
    }
    return file;
  }
};

TEST_F(OldReplayFileTest, OlderFilesLoadWithoutTheirMissingParts) {
  const struct {
    int version, clear, choices, saveRead;
  } kCases[] = {{172, 0, 0, 0}, {930, 0, 0, 1}, {973, 1, 0, 1}, {974, 1, 1, 1}};
  for (const auto& c : kCases) {
    const std::string name = "old" + std::to_string(c.version) + ".rpl4_996";
    OldFile(c.version).WriteTo(dir.Path() / name);
    cReplayData replay;
    replay.m_vecChoice = {8};  // a previous replay's choices must not survive
    cStageData settings;
    cSaveData save;
    save.m_strPlayerName = "kept";
    RecordStatus status = RecordStatus::Ok;
    ASSERT_EQ(replay.LoadFile(name, GameRecords().recStageFile, settings, save, &status), 1)
        << c.version << " " << RecordStatusText(status);
    EXPECT_EQ(replay.m_nSeed, 55) << c.version;
    EXPECT_EQ(replay.m_bClear, c.clear) << c.version;
    EXPECT_EQ(replay.m_vecChoice.size(), static_cast<std::size_t>(c.choices)) << c.version;
    EXPECT_EQ(save.m_strPlayerName, c.saveRead ? "s3" : "kept") << c.version;
    EXPECT_EQ(Play(replay).size(), 3u) << c.version;
    EXPECT_EQ(settings.m_nFps, 60) << c.version;
    // Playback applies the rules of the version that recorded it.
    EXPECT_EQ(replay.m_nFileVersion, c.version);
  }
  EXPECT_EQ(cReplayData().m_nFileVersion, kCurrentDataVersion) << "a replay recorded now";
}

}  // namespace
