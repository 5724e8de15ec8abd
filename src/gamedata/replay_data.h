// Replays: the recorded input of one stage attempt (its seed, the first two input words of every
// frame, run-length coded, and the choices made in message windows), and the replay files that
// bundle it with an image of the stage and the save data of the attempt's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/checked.h"
#include "records/record.h"
#include "records/record_file.h"

class cGameRecords;
class cStageData;
class cSaveData;

// Where a replay file may be written: only under a new name, or over the file of that name too when
// the player chose to replace it (the save chooser asked first). Automatic saves and the replay-save
// dialog's names never replace a file.
enum class REPLAYTARGET { NewFile, ConfirmedReplace };

class cReplayData : public cRecord {
 public:
  cReplayData() { Reset(); }
  // Copies the streams, the seed and the clear flag; a copy starts playing from its beginning.
  cReplayData(const cReplayData& other) : cRecord(other) { *this = other; }
  cReplayData& operator=(const cReplayData& other);

  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;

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
  // replay and the save data. Replaces a file only as target allows (a replaced one whatever its
  // read-only attribute); the finished file is read-only.
  int SaveFile(const std::string& path, cStageData& stage, cStageData& settings, cSaveData& save,
               RecordStatus* status = nullptr, REPLAYTARGET target = REPLAYTARGET::NewFile);
  // Loads a replay file into stage (the image), target (its settings, with empty lists), this
  // replay and save (files after 172). Nothing changes unless the whole file was read and its input
  // can be played (InputFault); a file whose input cannot be played is Damaged, with the fault.
  int LoadFile(const std::string& path, cStageData& stage, cStageData& target, cSaveData& save,
               RecordStatus* status = nullptr, std::string* fault = nullptr);
  // Why the recorded input cannot be played back frame for frame, empty when it can: a value without
  // its run length, a run of no frames (or fewer), two streams that hold different numbers of frames
  // (one would end the playback early), or no frame at all. The recorder writes none of these: every
  // frame adds one to a run of each stream, and no empty attempt is saved.
  std::string InputFault() const;

  CheckedVector<std::uint16_t> m_vecKeyWord1;
  CheckedVector<std::uint16_t> m_vecKeyWord2;
  CheckedVector<std::int32_t> m_vecKeyRun1;
  CheckedVector<std::int32_t> m_vecKeyRun2;
  CheckedVector<std::int32_t> m_vecChoice;
  std::int32_t m_nSeed = 0;
  std::int32_t m_bClear = 0;
  // The data version of the file this replay was read from (this program's for one recorded here):
  // playback keeps the rules that version played by.
  std::int32_t m_nFileVersion = kCurrentDataVersion;

 private:
  bool EveryValueHasItsRun() const;

  int m_nPos1 = 0, m_nPos2 = 0, m_nChoicePos = 0;
  int m_nRun1 = 0, m_nRun2 = 0;
};

// A whole replay file as one record (kxrec reads and writes them so): the stage image, the replay
// and, in files after 172, the save data.
class cReplayFile : public cRecord {
 public:
  cReplayFile();
  ~cReplayFile() override;
  // The file's own records follow the version word directly: this record stores no record block.
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;

  std::unique_ptr<cStageData> m_lpStage;
  cReplayData m_Replay;
  std::unique_ptr<cSaveData> m_lpSave;
  std::int32_t m_nFileVersion = 0;  // of the file loaded last
};

// Loads the replay file at path to play it back: into recReplay, recStageFile (the image), settings
// and recSave. A file that cannot be played (missing, a folder, damaged, a newer version's, or input
// that cannot be played back) changes nothing: an error box and the report name the file and why.
bool LoadReplayToPlay(cGameRecords& records, const std::string& path, cStageData& settings);

// The replay file name for a stage attempt: "user_data\rpl4\" + date and time + stage name +
// variation suffix + "_CLEAR_" when cleared + ".rpl4_996", numbered " (n)" while the name exists;
// absolute. Characters that cannot stand in a file name are replaced by '_'. Empty for no stage.
int MakeReplayFileName(const cGameRecords& records, std::string& out, const std::string& stagePath, int cleared);
// Replaces separators, characters Windows refuses in names and control bytes by '_' (Shift-JIS
// pairs are left whole).
void SanitizeFileNamePart(std::string& name);
