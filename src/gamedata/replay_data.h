// Replays: the recorded input of one stage attempt (its seed, the first two input words of every
// frame, run-length coded, and the choices made in message windows), and the replay files that
// bundle it with an image of the stage and the save data of the attempt's start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/checked.h"
#include "records/record.h"

class cStageData;
class cSaveData;

class cReplayData : public cRecord {
 public:
  cReplayData() { Reset(); }
  // Copies the streams, the seed and the clear flag; a copy starts playing from its beginning.
  cReplayData(const cReplayData& other) : cRecord(other) { *this = other; }
  cReplayData& operator=(const cReplayData& other);

  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void DumpBlocks(cRecordDump& dump) const override;

  // Cleared record, empty streams, positions at the start.
  void Reset();
  void Rewind();
  bool Empty() const { return m_vecKeyWord1.empty(); }

  void RecordFrame(const std::uint16_t* words);
  // Writes the next frame's two words; 1 (nothing written) once either stream is used up.
  int PlayFrame(std::uint16_t* words);
  void PushChoice(int choice);
  // The next recorded choice, 0 when none is left.
  int PopChoice();

  // A replay file: the stage image (palettes and placed lists of stage, settings of settings), this
  // replay and the save data. Never replaces a file; the finished file is read-only.
  int SaveFile(const std::string& path, cStageData& stage, cStageData& settings, cSaveData& save,
               RecordStatus* status = nullptr);
  // Loads a replay file into stage (the image), target (its settings, with empty lists), this
  // replay and save (files after 172). Nothing changes unless the whole file was read.
  int LoadFile(const std::string& path, cStageData& stage, cStageData& target, cSaveData& save,
               RecordStatus* status = nullptr);

  V<std::uint16_t> m_vecKeyWord1;
  V<std::uint16_t> m_vecKeyWord2;
  V<std::int32_t> m_vecKeyRun1;
  V<std::int32_t> m_vecKeyRun2;
  V<std::int32_t> m_vecChoice;
  std::int32_t m_nSeed = 0;
  std::int32_t m_bClear = 0;

 private:
  int m_nPos1 = 0, m_nPos2 = 0, m_nChoicePos = 0;
  int m_nRun1 = 0, m_nRun2 = 0;
};

// A whole replay file as one record (kxrec reads and writes them so): the stage image, the replay
// and, in files after 172, the save data.
class cReplayFile : public cRecord {
 public:
  cReplayFile();
  ~cReplayFile() override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void DumpBlocks(cRecordDump& dump) const override;

  std::unique_ptr<cStageData> m_lpStage;
  cReplayData m_Replay;
  std::unique_ptr<cSaveData> m_lpSave;
  std::int32_t m_nFileVersion = 0;  // of the file loaded last
};

extern cReplayData recReplay;
extern cReplayData recReplayPrev;

// The start of every stage attempt: in playback the replay's seed and its streams from the start;
// otherwise clockSeed, and (when replays are recorded) the previous attempt and its save data move
// to recReplayPrev and recSaveAtReplayPrev, recSaveAtReplay takes recSave and recReplay starts
// empty. Seeds the calling thread's generator and returns the seed.
std::uint32_t BeginReplayAttempt(int playback, std::uint32_t clockSeed);

// The replay file name for a stage attempt: "user_data\rpl4\" + date and time + stage name +
// variation suffix + "_CLEAR_" when cleared + ".rpl4_996", numbered " (n)" while the name exists;
// absolute. Characters that cannot stand in a file name are replaced by '_'. Empty for no stage.
int MakeReplayFileName(std::string& out, const std::string& stagePath, int cleared);
// Replaces separators, characters Windows refuses in names and control bytes by '_' (Shift-JIS
// pairs are left whole).
void SanitizeFileNamePart(std::string& name);

// Free bytes below which replays are not saved automatically.
inline constexpr std::uint64_t kReplayMinFreeBytes = 123289600;

// What decides an automatic replay save at the end of an attempt.
struct REPLAYAUTOSAVE {
  int nGameType = 0;             // 4: playback
  int bDirectStartToTitle = 0;
  int bTestPlay = 0;
  int bReplayOnSetting2 = 0;     // System.ini's Replay_On is on with value 2
  int bAlreadySaved = 0;         // this attempt was saved automatically already (set here)
  // The free bytes of the replay folder's drive; tests give their own.
  std::uint64_t (*diskFree)() = nullptr;
};
// 1 when a save was attempted. A failed write is reported (box and report line) and play goes on,
// so the clear's own save still happens.
int AutoSaveReplay(REPLAYAUTOSAVE& ctx, RecordStatus* status = nullptr);
// The same for the running game: its game type, start mode, System.ini and this attempt's flag.
int AutoSaveReplay();
// This attempt was saved automatically already; a new attempt clears it.
extern int bReplayAutoSaved;

// The F1/F2 save keys of play and of the pause loop, once a frame.
struct REPLAYKEYS {
  int nGameType = 0;           // 4: playback
  int bReplayOnSetting2 = 0;   // System.ini's Replay_On is on with value 2
  int nCooldown = 0;           // frames before the refusal sound may play again
  int nWhich = 0;              // 0 the current attempt, 1 the previous one
  std::function<bool(int key)> keyHeld;  // 1 F1, 2 F2
  std::function<void(int sound)> playSound;  // defaults to the system sounds
  // Hands the save of `which` to the window thread (the file dialog when fileDialog is set, else
  // the replay-save dialog) and returns once it is done.
  std::function<void(int which, int fileDialog)> requestSave;
};
// 1 when a save was handed to the window thread.
int CheckReplaySaveKeys(REPLAYKEYS& ctx);
// The same for the running game: F1/F2 from the key table, the system sounds, the window thread's
// save requests, and one cool-down shared by play and the pause loop.
int CheckReplaySaveKeys();

// Worker threads only. Hands the save of the current (0) or previous (1) play to the window thread,
// through the file dialog's request flag (fileDialog set) or the replay-save dialog's message, and
// returns once the window thread is done with it.
void RequestReplaySave(int which, int fileDialog);
// Worker threads only. Asks the window thread to choose a replay file and load it into recReplay,
// recStageFile, recStage and recSave; 1 when one was chosen (a load that then fails ends the
// program), 0 when cancelled or when there is no window to ask.
int RequestLoadReplay();
