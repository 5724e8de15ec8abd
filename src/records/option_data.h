// The user's options (user_data\Option.dat) and where the replay and free-play lists were left
// (user_data\Replay.dat, user_data\Free.dat).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/record.h"

// Loads one of the user's own files (options, lists) by game path. One that is damaged leaves the record
// as it was (its defaults at start-up), which the next save writes over it: the report says so. One a
// newer version wrote is the save's to report, when it keeps that file as it is.
int LoadUserFile(cRecord& record, const std::string& path);

class cOptionData : public cRecord {
 public:
  cOptionData();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::int32_t m_nGamepad;         // non-zero: look for joysticks every frame outside play
  std::int32_t m_nBlendTable;      // blend table and palette variant of 8-bit mode
  std::int32_t m_nBgmLevel;        // 0..7, the volume is BgmLevelVolume's (audio/bgm.h)
  std::int32_t m_nSeLevel;         // 0..10, the volume is DS_LevelVolume's (audio/sound.h)
  std::int32_t m_nRankingMode;     // 0, 1: register by hand with F3; 2, 3: at the stage end
  std::int32_t m_nReplayAutoSave;  // 0 never, 1 cleared stages only, 2 always
  std::int32_t m_nReplayOrder;
  std::int32_t m_nMsgAutoSec;  // index into MsgAutoSecLabels; 21 (or above) = off
  std::string m_strRankingName;
};

// The replay and free-play list files, read at start-up and written back at the close. A file that
// a newer version wrote is never written over (as no file is, record_file.h); a damaged one is
// reported, and the close puts this record in its place.
class cListFileData : public cRecord {
 public:
  // Game paths. A file that cannot be read leaves the record as it was (LoadUserFile).
  int LoadListFile(const std::string& path) { return LoadUserFile(*this, path); }
  // Writes nothing when the file already holds this record.
  int SaveListFile(const std::string& path);
};

class cReplayListData : public cListFileData {
 public:
  cReplayListData();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nLastRow;
  std::int32_t m_nSortOrder;  // 0..3
  std::string m_strLastFile;
};

class cFreeListData : public cListFileData {
 public:
  cFreeListData();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nLastRow;
  std::int32_t m_nUnused;  // stored, never read
  std::string m_strLastFile;
};

// The option scene's texts for m_nMsgAutoSec: "0.0" to "10.0" in half seconds, "OFF", and "".
extern const std::array<std::string, 23> MsgAutoSecLabels;
