#include "records/record_file.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "app/app_state.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "records/record.h"
#include "records/records_state.h"

// The stored layout is the little-endian memory image of the members.
static_assert(std::endian::native == std::endian::little, "record files are little-endian memory images");

const char* RecordStatusText(RecordStatus status) {
  switch (status) {
    case RecordStatus::Ok: return "ok";
    case RecordStatus::Missing: return "cannot open";
    case RecordStatus::TooNew: return "written by a newer version";
    case RecordStatus::Damaged: return "damaged";
    case RecordStatus::Refused: return "refused after a fatal error";
    case RecordStatus::WriteFailed: return "cannot write";
  }
  return "?";
}

cRecordReader::cRecordReader(std::vector<std::uint8_t> bytes, std::int32_t version)
    : m_vBytes(std::move(bytes)), m_nVersion(version) {}

bool cRecordReader::Read(void* dst, std::size_t n) {
  if (m_bDamaged || n > m_vBytes.size() - m_nPos) {
    m_bDamaged = true;
    return false;
  }
  if (n) std::memcpy(dst, m_vBytes.data() + m_nPos, n);
  m_nPos += n;
  return true;
}

bool cRecordReader::ReadInt32(std::int32_t& value, const char* name, const char* part) {
  std::int32_t v;
  if (cStoredIntLog* log = cStoredIntLog::Current(); log && !m_bDamaged && m_nPos + sizeof v <= m_vBytes.size())
    log->Add(STOREDINT{m_nPos, static_cast<int>(sizeof v), name ? name : m_szBlock, part});
  if (!Read(&v, sizeof v)) return false;
  value = v;
  return true;
}

bool cRecordReader::ReadCount(std::int32_t& count, std::size_t minElementBytes, const char* name) {
  std::int32_t n;
  if (!ReadInt32(n, name)) return false;
  if (minElementBytes == 0) minElementBytes = 1;
  if (n < 0 || static_cast<std::size_t>(n) > Remaining() / minElementBytes) {
    m_bDamaged = true;
    return false;
  }
  count = n;
  return true;
}

bool cRecordReader::ReadString(std::string& text, const char* name) {
  std::int32_t length;
  if (!ReadInt32(length, name, "length")) return false;
  // The writer never stores a length below 1 (1 is the empty string, with no bytes after it).
  if (length == 1) {
    text.clear();
    return true;
  }
  if (length < 1 || static_cast<std::size_t>(length) > Remaining()) {
    m_bDamaged = true;
    return false;
  }
  const char* p = reinterpret_cast<const char*>(m_vBytes.data() + m_nPos);
  text.assign(p, strnlen(p, static_cast<std::size_t>(length)));
  m_nPos += static_cast<std::size_t>(length);
  return true;
}

void cRecordWriter::Write(const void* src, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  m_vBytes.insert(m_vBytes.end(), p, p + n);
}

void cRecordWriter::WriteInt32(std::int32_t value) { Write(&value, sizeof value); }

void cRecordWriter::WriteString(const std::string& text) {
  // The text up to its first NUL; the whole of it, however long (readers have no limit).
  std::size_t length = strnlen(text.c_str(), text.size());
  WriteInt32(static_cast<std::int32_t>(length + 1));
  if (length) {
    Write(text.data(), length);
    std::uint8_t nul = 0;
    Write(&nul, 1);
  }
}

namespace {
void SetStatus(RecordStatus* out, RecordStatus status) {
  if (out) *out = status;
}

// Host path -> the bytes of the last save of a file that a newer version wrote; and the host paths
// of such files the report named already.
std::mutex gHeldLock;
std::map<std::string, std::vector<std::uint8_t>> gHeld;
std::set<std::string> gNamed;
std::atomic<bool> gSaveFailed{false};
// The linked folders the report named already (host paths).
std::mutex gLinkLock;
std::set<std::string> gLinksNamed;

// Data versions count up by one with each change of a stored layout, 996 after all of them so far:
// more than sixty times as many again leave a later player below this bound. A word at or past it, or
// a negative one (the 0xFFFFFFFF of a file of 0xFF bytes; four bytes of text), is no version any
// player wrote, so the file is damaged, not new: kept as a newer version's file, it would stay unread
// and unreplaced for ever.
constexpr std::int64_t kNoVersionFrom = 0x10000;

bool PossibleVersion(std::int32_t version) { return version >= 0 && version < kNoVersionFrom; }

bool NewerVersion(std::int32_t version) { return PossibleVersion(version) && version > nDataVersion.load(); }

// The held bytes of the host path, if it has any.
bool TakeHeldCopy(const std::string& hostPath, std::vector<std::uint8_t>& bytes) {
  std::lock_guard lk(gHeldLock);
  const auto it = gHeld.find(hostPath);
  if (it == gHeld.end()) return false;
  bytes = it->second;
  return true;
}

// Whether the regular file at the host path starts with a newer version's data version.
bool HostFileTooNew(const std::string& hostPath) {
  std::vector<std::uint8_t> head;
  std::int32_t version = 0;
  if (plat::ReadFileHead(hostPath, head, sizeof version) != plat::ReadStatus::Ok || head.size() != sizeof version)
    return false;
  std::memcpy(&version, head.data(), sizeof version);
  return NewerVersion(version);
}

// Holds the writer's bytes when its target is (or was, earlier in the run) a newer version's file.
bool HoldIfNewer(const cRecordWriter& file) {
  if (file.GamePath().empty()) return false;
  const bool newer = HostFileTooNew(file.HostPath());
  {
    std::lock_guard lk(gHeldLock);
    const auto it = gHeld.find(file.HostPath());
    if (it == gHeld.end() && !newer) return false;
    gHeld[file.HostPath()] = file.Bytes();
  }
  ReportNewerVersionFile(file.GamePath(), file.HostPath());
  return true;
}
}  // namespace

void ReportNewerVersionFile(const std::string& path, const std::string& hostPath) {
  {
    std::lock_guard lk(gHeldLock);
    if (!gNamed.insert(hostPath.empty() ? plat::HostPath(path) : hostPath).second) return;
  }
  Reportf("%s: written by a newer version; this version leaves it as it is and keeps its changes until the run ends",
          path.c_str());
}

bool IsHeldSave(const std::string& hostPath) {
  std::lock_guard lk(gHeldLock);
  return gHeld.count(hostPath) != 0;
}

void ForgetHeldSaves() {
  std::lock_guard lk(gHeldLock);
  gHeld.clear();
  gNamed.clear();
}

bool IsNewerVersionFile(const std::string& hostPath) { return HostFileTooNew(hostPath); }

void ReportFailedSave(const std::string& path, RecordStatus status) {
  // A save refused during a fatal close is no failure of its own: the close has its reason.
  if (status != RecordStatus::WriteFailed && status != RecordStatus::TooNew) return;
  // Named as the game names its files, whichever form the save was handed (the replay saves' names
  // are full paths).
  const std::string line = ShownPath(path) + ": " + RecordStatusText(status);
  ReportWrite(line.c_str());
  // Lost unless the player hears of it: whoever started the program is told at once as well.
  gSaveFailed = true;
  SayOnStderr(line);
}

void NoteFailedSave() { gSaveFailed = true; }

bool AnySaveFailed() { return gSaveFailed; }

void ForgetFailedSaves() { gSaveFailed = false; }

RecordReadFile OpenRecordBytes(std::vector<std::uint8_t> bytes, RecordStatus* status) {
  auto file = std::make_unique<cRecordReader>(std::move(bytes));
  std::int32_t version;
  if (!file->ReadInt32(version, nullptr, "version")) {
    // Shorter than its version word: the remains of a write that never finished.
    SetStatus(status, RecordStatus::Damaged);
    return nullptr;
  }
  nFileVersion = version;
  file->SetVersion(version);
  if (!PossibleVersion(version)) {
    // Not refused as too new: a message must not tell the user to get a newer player for it.
    bFileTooNew = 0;
    SetStatus(status, RecordStatus::Damaged);
    return nullptr;
  }
  if (NewerVersion(version)) {
    bFileTooNew = 1;
    SetStatus(status, RecordStatus::TooNew);
    return nullptr;
  }
  bFileTooNew = 0;
  SetStatus(status, RecordStatus::Ok);
  return file;
}

RecordReadFile OpenRecordHostFile(const std::string& hostPath, RecordStatus* status) {
  std::vector<std::uint8_t> bytes;
  // What this run saved for a newer version's file is what the run reads there.
  if (TakeHeldCopy(hostPath, bytes)) return OpenRecordBytes(std::move(bytes), status);
  switch (plat::ReadWholeFile(hostPath.empty() ? "err" : hostPath, bytes, kMaxRecordFileBytes)) {
    case plat::ReadStatus::Ok: break;
    case plat::ReadStatus::TooLarge: SetStatus(status, RecordStatus::Damaged); return nullptr;
    default: SetStatus(status, RecordStatus::Missing); return nullptr;
  }
  return OpenRecordBytes(std::move(bytes), status);
}

RecordReadFile OpenRecordFile(const std::string& path, RecordStatus* status) {
  return OpenRecordHostFile(plat::HostPath(path.empty() ? std::string("err") : path), status);
}

bool RecordFileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> held;
  // A longer file is refused unread.
  return plat::ReadWholeFile(plat::HostPath(path), held, bytes.size()) == plat::ReadStatus::Ok && held == bytes;
}

RecordWriteFile CreateRecordHostFile(const std::string& hostPath) {
  if (bQuit) return nullptr;
  auto file = std::make_unique<cRecordWriter>(hostPath);
  file->WriteInt32(nDataVersion);
  return file;
}

RecordWriteFile CreateRecordFile(const std::string& path) {
  if (bQuit) return nullptr;
  auto file = std::make_unique<cRecordWriter>(plat::HostPath(path), path);
  file->WriteInt32(nDataVersion);
  return file;
}

int CloseRecordFile(RecordReadFile& file) {
  if (!file) return 0;
  bool ok = !file->Damaged();
  file.reset();
  return ok ? 1 : 0;
}

int CloseRecordFile(RecordWriteFile& file) {
  if (!file) return 0;
  // A fatal error between create and close still must not replace a good file.
  bool ok = !bQuit && (HoldIfNewer(*file) || CommitRecordFile(*file));
  file.reset();
  return ok ? 1 : 0;
}

bool CommitRecordFile(const cRecordWriter& file, const plat::AtomicWriteOptions& options) {
  // The player's own files stay in the game folder; a tool writes where it is told.
  if (!file.GamePath().empty() && ThroughLinkedFolder(file.HostPath())) return false;
  return plat::WriteFileAtomic(file.HostPath(), file.Bytes().data(), file.Bytes().size(), options);
}

bool ThroughLinkedFolder(const std::string& hostPath, bool folder) {
  const std::string link = plat::LinkedFolderOnPath(hostPath, folder);
  if (link.empty()) return false;
  {
    std::lock_guard lk(gLinkLock);
    if (!gLinksNamed.insert(link).second) return true;
  }
  // Named as the game names its paths.
  std::string path;
  for (std::size_t at = 0; at <= link.size();) {
    const std::size_t slash = std::min(link.find('/', at), link.size());
    path += (path.empty() ? "" : "\\") + plat::HostNameToCp932(link.substr(at, slash - at));
    at = slash + 1;
  }
  Reportf("%s: a symbolic link to a folder; the player writes nothing through it", path.c_str());
  return true;
}

void ForgetLinkedFolders() {
  std::lock_guard lk(gLinkLock);
  gLinksNamed.clear();
}
