#include "gamedata/replay_data.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/record_blocks.h"

namespace {
constexpr int kMaxNumberedName = 999;

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends a frame word to a run-length coded stream.
void AppendRun(CheckedVector<std::uint16_t>& words, CheckedVector<std::int32_t>& runs, std::uint16_t word) {
  if (!words.empty() && words.back() == word && !runs.empty()) {
    ++runs.back();
  } else {
    words.push_back(word);
    runs.push_back(1);
  }
}

// The next word of a stream, moving on when its run is played.
std::uint16_t TakeRun(const CheckedVector<std::uint16_t>& words, const CheckedVector<std::int32_t>& runs, int& pos,
                      int& counter) {
  const std::uint16_t word = words.At(pos);
  if (++counter >= runs.At(pos)) {
    counter = 0;
    ++pos;
  }
  return word;
}

}  // namespace

cReplayData& cReplayData::operator=(const cReplayData& other) {
  if (this == &other) return *this;
  m_vecKeyWord1 = other.m_vecKeyWord1;
  m_vecKeyWord2 = other.m_vecKeyWord2;
  m_vecKeyRun1 = other.m_vecKeyRun1;
  m_vecKeyRun2 = other.m_vecKeyRun2;
  m_vecChoice = other.m_vecChoice;
  m_nSeed = other.m_nSeed;
  m_bClear = other.m_bClear;
  m_nFileVersion = other.m_nFileVersion;
  return *this;
}

void cReplayData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nSeed)
    REC_MEMBER(m_bClear, 931);
  // clang-format on
}

void cReplayData::Reset() {
  Clear();
  m_vecKeyWord1.clear();
  m_vecKeyWord2.clear();
  m_vecKeyRun1.clear();
  m_vecKeyRun2.clear();
  m_vecChoice.clear();
  m_nFileVersion = kCurrentDataVersion;
  Rewind();
}

void cReplayData::Rewind() { m_nPos1 = m_nPos2 = m_nChoicePos = m_nRun1 = m_nRun2 = 0; }

void cReplayData::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_VALUES(m_vecKeyWord1, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vecKeyWord2, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vecChoice, EmptyBlock::KeepsOld, 974)
    BLOCK_VALUES(m_vecKeyRun1, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vecKeyRun2, EmptyBlock::KeepsOld);
  // clang-format on
}

int cReplayData::Load(cRecordReader& file) {
  // Emptied first: a stream the file does not hold must not keep the previous replay's.
  Reset();
  m_nFileVersion = file.Version();
  if (!cRecord::Load(file)) return 0;
  // Each word has its run; a stream whose counts disagree cannot be played. (What else InputFault
  // finds is left to playback: a tool still reads such a file.)
  if (!EveryValueHasItsRun()) {
    file.SetDamaged();
    return 0;
  }
  return 1;
}

bool cReplayData::EveryValueHasItsRun() const {
  return m_vecKeyWord1.size() == m_vecKeyRun1.size() && m_vecKeyWord2.size() == m_vecKeyRun2.size();
}

std::string cReplayData::InputFault() const {
  if (!EveryValueHasItsRun()) return "recorded input: a value without its run length";
  std::int64_t frames[2] = {0, 0};
  const CheckedVector<std::int32_t>* runs[2] = {&m_vecKeyRun1, &m_vecKeyRun2};
  for (int s = 0; s < 2; ++s) {
    for (const std::int32_t run : *runs[s]) {
      // Playback would take such a value for one frame, and every later frame from the wrong run.
      if (run < 1) return "recorded input: a run of " + std::to_string(run) + " frames";
      frames[s] += run;
    }
  }
  if (frames[0] == 0 && frames[1] == 0) return "recorded input: no frame";
  if (frames[0] != frames[1])
    return "recorded input ends early: directions for " + std::to_string(frames[0]) + " frames, buttons for " +
           std::to_string(frames[1]);
  return {};
}

void cReplayData::RecordFrame(const std::uint16_t* words) {
  AppendRun(m_vecKeyWord1, m_vecKeyRun1, words[0]);
  AppendRun(m_vecKeyWord2, m_vecKeyRun2, words[1]);
}

int cReplayData::PlayFrame(std::uint16_t* words) {
  if (static_cast<std::size_t>(m_nPos1) >= m_vecKeyWord1.size() ||
      static_cast<std::size_t>(m_nPos2) >= m_vecKeyWord2.size())
    return 1;
  words[0] = TakeRun(m_vecKeyWord1, m_vecKeyRun1, m_nPos1, m_nRun1);
  words[1] = TakeRun(m_vecKeyWord2, m_vecKeyRun2, m_nPos2, m_nRun2);
  return 0;
}

void cReplayData::PushChoice(int choice) { m_vecChoice.push_back(choice); }

int cReplayData::PopChoice() {
  if (static_cast<std::size_t>(m_nChoicePos) >= m_vecChoice.size()) return 0;
  return m_vecChoice.At(m_nChoicePos++);
}

int cReplayData::SaveFile(const std::string& path, cStageData& stage, cStageData& settings, cSaveData& save,
                          RecordStatus* status, REPLAYTARGET target) {
  auto set = [&](RecordStatus s) {
    if (status) *status = s;
    ReportFailedSave(path, s);
  };
  RecordWriteFile file = CreateRecordFile(path);
  if (!file) {
    set(RecordStatus::Refused);
    return 0;
  }
  stage.SaveWithSettingsOf(*file, settings);
  Save(*file);
  save.Save(*file);
  plat::AtomicWriteOptions options;
  const bool replace = target == REPLAYTARGET::ConfirmedReplace;
  // What the player chose to replace may still be a newer version's file: that one stays.
  if (replace && IsNewerVersionFile(file->HostPath())) {
    set(RecordStatus::TooNew);
    return 0;
  }
  options.noReplace = !replace;
  options.replaceReadOnly = replace;
  options.readOnly = true;
  // A fatal error after the create still must not leave a file behind.
  if (bQuit || !CommitRecordFile(*file, options)) {
    set(bQuit ? RecordStatus::Refused : RecordStatus::WriteFailed);
    return 0;
  }
  set(RecordStatus::Ok);
  return 1;
}

cReplayFile::cReplayFile() : m_lpStage(std::make_unique<cStageData>()), m_lpSave(std::make_unique<cSaveData>()) {}
cReplayFile::~cReplayFile() = default;

namespace {
// The stage image is read the way a stage file is: into recStageFile as it stands, whose palette is
// the one the placed definitions' "stage palette" references name.
bool LoadImage(cStageData& stage, cRecordReader& file) {
  const bool intoPlayed = &stage == &GameRecords().recStageFile;
  if (!intoPlayed) GameRecords().recStageFile.Init();
  const int ok = GameRecords().recStageFile.Load(file);
  if (!intoPlayed) stage = GameRecords().recStageFile;
  return ok != 0;
}

// The stage image, read and written through recStageFile as a stage file is.
class cStageImageBlock final : public cRecordBlock {
 public:
  explicit cStageImageBlock(cStageData& stage) : m_stage(stage) {}
  int Read(cRecordReader& file) override { return LoadImage(m_stage, file) ? 1 : 0; }
  void Write(cRecordWriter& file) override {
    GameRecords().recStageFile = m_stage;
    GameRecords().recStageFile.Save(file);
  }
  void Dump(cRecordDump& dump, const char* name) override { dump.Record(name, m_stage); }

 private:
  cStageData& m_stage;
};
}  // namespace

void cReplayFile::Blocks(cBlockVisitor& v) {
  cStageImageBlock stage(*m_lpStage);
  v.Block("stage", stage);
  v.Record("replay", m_Replay);
  v.Record("save", *m_lpSave, 173);
}

int cReplayFile::Load(cRecordReader& file) {
  m_nFileVersion = file.Version();
  return LoadBlocks(file);
}

void cReplayFile::Save(cRecordWriter& file) { SaveBlocks(file); }

int cReplayData::LoadFile(const std::string& path, cStageData& stage, cStageData& target, cSaveData& save,
                          RecordStatus* status, std::string* fault) {
  RecordReadFile file = OpenRecordFile(path, status);
  if (!file) return 0;
  // Read in place, as the game reads a stage; put back as it was when the file proves damaged.
  const cStageData before = stage;
  cReplayData replay;
  cSaveData snapshot;
  const bool withSave = file->Version() > 172;
  const bool read = LoadImage(stage, *file) && replay.Load(*file) && (!withSave || snapshot.Load(*file));
  const bool whole = CloseRecordFile(file) && read;
  const std::string why = whole ? replay.InputFault() : std::string();
  if (!whole || !why.empty()) {
    stage = before;
    if (status) *status = RecordStatus::Damaged;
    if (fault) *fault = why;
    return 0;
  }
  stage.m_strPath = path;
  target.CopySettingsFrom(stage);
  target.ClearLists();
  *this = replay;
  Rewind();
  if (withSave) save = snapshot;
  return 1;
}

bool LoadReplayToPlay(cGameRecords& records, const std::string& path, cStageData& settings) {
  // The path may be the stage record's own, which the load rewrites.
  const std::string file = path;
  RecordStatus status = RecordStatus::Ok;
  std::string fault;
  if (records.recReplay.LoadFile(file, records.recStageFile, settings, records.recSave, &status, &fault)) return true;
  std::string text = file + ": ";
  if (plat::IsDirectory(plat::HostPath(file))) {
    text += "a folder, not a replay file";
  } else {
    text += RecordStatusText(status);
    if (!fault.empty()) text += ": " + fault;
  }
  ReportErrorf("%s", text.c_str());
  return false;
}

void SanitizeFileNamePart(std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      ++i;  // the trail byte may look like '\' or '|' and belongs to its character
      continue;
    }
    if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      name[i] = '_';
  }
}

int MakeReplayFileName(const cGameRecords& records, std::string& out, const std::string& stagePath, int cleared) {
  out.clear();
  if (stagePath.empty()) return 1;
  std::string name;
  if (records.recSystem.m_nReplayFileName == 1) {
    name = records.recStageFile.m_strName;
  } else {
    name = stagePath;
    PathStripDirStr(name);
    CutExtensionStr(name);
  }
  SanitizeFileNamePart(name);
  const cSaveData& save = records.recSave;
  AppendVariationSuffix(name, save.m_bVariation, save.m_nVariationVar, save.m_nVariationValue);
  SYSTEMTIME t;
  GetLocalTime(&t);
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%04d_%02d%02d_%02d%02d%02d_", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  std::string base = DataPath[DP_REPLAYFOLDER] + prefix + name;
  if (cleared) base += "_CLEAR_";
  base += "." + DataExt[kReplayExt] + "_" + std::to_string(kCurrentDataVersion);
  out = base;
  for (int n = 2; n <= kMaxNumberedName && FileExists(out); ++n) MakeNumberedName(out, base, n);
  MakeAbsolutePathStr(out);
  return 1;
}
