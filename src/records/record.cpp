/*
 * Reads and writes records through lists of raw pointers that a class registers for a data
 * version. The file order is member count, members, string count, strings, class blocks. The
 * LoadFrom functions meet in LoadOpened, which snapshots the registered values, loads, and puts
 * them back if the close fails. The lists are shared state that nearly every operation rebuilds,
 * so a descriptor taken from them holds only until the next registration. Numbers are checked as
 * they are read, and ranges that wait for fix-ups are checked after those.
 */
#include "records/record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "app/app_state.h"
#include "app/checked.h"
#include "records/record_blocks.h"
#include "records/record_file.h"
#include "records/records_state.h"

// Dropped members register this one buffer, so each overwrites the one before. It takes at most
// 1024 bytes: 128 doubles fit, 129 throw in Dropped.
thread_local std::uint8_t cMemberTable::scratch[1024];

namespace {
// A bad value does not end the loop, so the log still lists the remaining elements. With `at` 100
// and doubles, element 2 is logged at offset 116.
template <class F>
bool CheckFloats(RECORDMEMBER& m, std::size_t at) {
  bool ok = true;
  cStoredFloatLog* log = cStoredFloatLog::Current();
  for (int i = 0; i < m.nCount; ++i) {
    const std::size_t offset = static_cast<std::size_t>(i) * sizeof(F);
    if (log) log->Add(STOREDFLOAT{at + offset, static_cast<int>(sizeof(F)), m.szName, m.bNonFiniteReplaced});
    F v;
    std::memcpy(&v, static_cast<std::uint8_t*>(m.lpData) + offset, sizeof v);
    if (std::isfinite(v)) continue;
    if (!m.bNonFiniteReplaced) {
      ok = false;
      continue;
    }
    // Only the value in memory is replaced; the file stays as it is and is not marked damaged.
    v = static_cast<F>(m.dNonFinite);
    std::memcpy(static_cast<std::uint8_t*>(m.lpData) + offset, &v, sizeof v);
  }
  return ok;
}

// Each element is read at its stored width, then widened so that one pair of 64-bit limits, both
// inclusive, serves all types. The byte 0xFF is 255 as unsigned but -1 as signed, so a range of
// 0..255 accepts only the first.
template <class I>
bool IntsInRange(const RECORDMEMBER& m) {
  for (int i = 0; i < m.nCount; ++i) {
    I v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(m.lpData) + static_cast<std::size_t>(i) * sizeof(I), sizeof v);
    const auto wide = static_cast<std::int64_t>(v);
    if (wide < m.nMin || wide > m.nMax) return false;
  }
  return true;
}

bool InRange(const RECORDMEMBER& m) {
  if (!m.bRanged || m.cKind == RecordKind::Float) return true;
  const bool sign = m.cKind == RecordKind::Signed;
  switch (m.cSize) {
    case 1: return sign ? IntsInRange<std::int8_t>(m) : IntsInRange<std::uint8_t>(m);
    case 2: return sign ? IntsInRange<std::int16_t>(m) : IntsInRange<std::uint16_t>(m);
    case 4: return sign ? IntsInRange<std::int32_t>(m) : IntsInRange<std::uint32_t>(m);
    // Signed only, because int64_t is the one 8-byte integer that RecordElement admits.
    case 8: return IntsInRange<std::int64_t>(m);
  }
  return true;
}

void LogInts(const RECORDMEMBER& m, std::size_t at) {
  cStoredIntLog* log = cStoredIntLog::Current();
  if (!log) return;
  for (int i = 0; i < m.nCount; ++i)
    log->Add(STOREDINT{at + static_cast<std::size_t>(i) * static_cast<std::size_t>(m.cSize), m.cSize, m.szName});
}

// rangeNow: the member's range applies to the value as read (not only after the fix-ups).
bool CheckMember(RECORDMEMBER& m, std::size_t at, bool rangeNow) {
  if (m.cKind == RecordKind::Float) return m.cSize == 4 ? CheckFloats<float>(m, at) : CheckFloats<double>(m, at);
  // Logged before the range test, so a value that turns out to be damage is listed too.
  LogInts(m, at);
  return !rangeNow || InRange(m);
}
}  // namespace

// With nRangeFrom 986, a file of version 985 skips the range here and one of 986 is held to it.
// Floating-point members are checked at any version.
bool CheckStoredNumbers(cRecordReader& file, RECORDMEMBER& member, std::size_t at) {
  if (CheckMember(member, at, file.Version() >= member.nRangeFrom)) return true;
  file.SetDamaged();
  return false;
}

// For example, a sound level of 12 in a version 985 option file is cut to 10 by its fix-up and
// passes 0..10, while -1 is left alone and is damage.
bool CheckRangesAfterFixups(cRecord& record, cRecordReader& file) {
  // A file of the current version had its ranges checked as it was read, and no fix-up ran.
  if (file.Version() >= nDataVersion || record.RangesHold()) return true;
  file.SetDamaged();
  return false;
}

// Blocks are not tried after a failed member part, since the read position can no longer be relied
// on.
int cRecord::Load(cRecordReader& file) { return LoadMembers(file) && LoadBlocks(file); }

void cRecord::Save(cRecordWriter& file) {
  SaveMembers(file);
  SaveBlocks(file);
}

int cRecord::LoadBlocks(cRecordReader& file) {
  cBlockReader reader(file);
  Blocks(reader);
  return reader.Ok() && !file.Damaged();
}

void cRecord::SaveBlocks(cRecordWriter& file) {
  cBlockWriter writer(file);
  Blocks(writer);
}

// Uses the list of the file's own version. A count below the list's size is accepted: with 8
// members registered and 5 stored, the last 3 keep their values.
int cRecord::LoadMembers(cRecordReader& file) {
  const auto fileVersion = static_cast<unsigned>(file.Version());
  RegisterMembers(fileVersion);
  std::int32_t count;
  int ok = file.ReadInt32(count, nullptr, "members");
  // More members than this class ever stored for that version: the file is not what it claims.
  if (ok && (count < 0 || static_cast<std::size_t>(count) > m_vecMember.size())) {
    file.SetDamaged();
    ok = 0;
  }
  for (int i = 0; ok && i < count; ++i) {
    RECORDMEMBER& m = m_vecMember[static_cast<std::size_t>(i)];
    // Taken before the read, which moves the position past the member.
    const std::size_t at = file.Position();
    ok = file.Read(m.lpData, static_cast<std::size_t>(m.nCount) * static_cast<std::size_t>(m.cSize)) &&
         CheckStoredNumbers(file, m, at);
  }
  if (ok) ok = LoadStrings(file);
  // Reached after a failure too, which is why the steps above clear `ok` instead of returning: the
  // fix-ups and later users expect the current version's list.
  if (fileVersion != static_cast<unsigned>(nDataVersion.load())) RegisterMembers(nDataVersion);
  return ok && !file.Damaged();
}

int cRecord::LoadStrings(cRecordReader& file) {
  std::int32_t count;
  if (!file.ReadInt32(count, nullptr, "strings")) return 0;
  if (count < 0 || static_cast<std::size_t>(count) > m_vecString.size()) {
    file.SetDamaged();
    return 0;
  }
  for (int i = 0; i < count; ++i)
    if (!file.ReadString(*m_vecString[static_cast<std::size_t>(i)].lpString,
                         m_vecString[static_cast<std::size_t>(i)].szName))
      return 0;
  if (bStripCR) StripCR();
  return 1;
}

// A save is in the current version's layout, whatever version the record was loaded from.
void cRecord::SaveMembers(cRecordWriter& file) {
  RegisterMembers(nDataVersion);
  file.WriteInt32(static_cast<std::int32_t>(m_vecMember.size()));
  for (const RECORDMEMBER& m : m_vecMember)
    file.Write(m.lpData, static_cast<std::size_t>(m.nCount) * static_cast<std::size_t>(m.cSize));
  SaveStrings(file);
}

void cRecord::SaveStrings(cRecordWriter& file) {
  file.WriteInt32(static_cast<std::int32_t>(m_vecString.size()));
  for (const RECORDSTRING& s : m_vecString) file.WriteString(*s.lpString);
}

namespace {
// What a failed load puts back: the registered members and strings as they were before it.
struct Snapshot {
  // The members' bytes end to end in registration order, without lengths; Restore needs the same
  // list to cut them apart.
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> strings;
};

Snapshot Take(const std::vector<RECORDMEMBER>& members, const std::vector<RECORDSTRING>& strings) {
  Snapshot s;
  for (const RECORDMEMBER& m : members) {
    const auto* p = static_cast<const std::uint8_t*>(m.lpData);
    s.bytes.insert(s.bytes.end(), p, p + static_cast<std::size_t>(m.nCount) * m.cSize);
  }
  for (const RECORDSTRING& t : strings) s.strings.push_back(*t.lpString);
  return s;
}

void Restore(const Snapshot& s, std::vector<RECORDMEMBER>& members, std::vector<RECORDSTRING>& strings) {
  std::size_t at = 0;
  for (RECORDMEMBER& m : members) {
    std::size_t n = static_cast<std::size_t>(m.nCount) * m.cSize;
    std::memcpy(m.lpData, s.bytes.data() + at, n);
    at += n;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) *strings[i].lpString = s.strings[i];
}
}  // namespace

int cRecord::LoadOpened(RecordReadFile file, RecordStatus* status) {
  if (!file) return 0;
  // A damaged file must not leave half of itself behind in the stored members; class blocks are
  // the class's own (its Load reads each block whole before it replaces the old one).
  RegisterMembers(nDataVersion);
  Snapshot before = Take(m_vecMember, m_vecString);
  // The result is not used: the close decides, so a failed check must have marked the reader
  // damaged.
  Load(*file);
  if (CloseRecordFile(file)) return 1;
  // Load may have left other lists behind, and Restore must walk the ones Take saw.
  RegisterMembers(nDataVersion);
  Restore(before, m_vecMember, m_vecString);
  if (status) *status = RecordStatus::Damaged;
  return 0;
}

int cRecord::SaveOpened(RecordWriteFile file, RecordStatus* status) {
  if (!file) {
    if (status) *status = RecordStatus::Refused;
    return 0;
  }
  Save(*file);
  int ok = CloseRecordFile(file);
  // A close that fails while bQuit is set counts as refused, not as a failed write.
  if (status) *status = ok ? RecordStatus::Ok : (bQuit ? RecordStatus::Refused : RecordStatus::WriteFailed);
  return ok;
}

int cRecord::LoadFromFile(const std::string& path, RecordStatus* status) {
  return LoadOpened(OpenRecordFile(path, status), status);
}
int cRecord::LoadFromHostFile(const std::string& hostPath, RecordStatus* status) {
  return LoadOpened(OpenRecordHostFile(hostPath, status), status);
}
int cRecord::LoadFromBytes(std::vector<std::uint8_t> bytes, RecordStatus* status) {
  return LoadOpened(OpenRecordBytes(std::move(bytes), status), status);
}
// `bytes` is replaced only on success.
int cRecord::SaveToBytes(std::vector<std::uint8_t>& bytes) {
  RecordWriteFile file = CreateRecordHostFile("");
  if (!file) return 0;
  Save(*file);
  bytes = file->Bytes();
  return 1;
}
int cRecord::SaveToFile(const std::string& path, RecordStatus* status) {
  // A local status, so the report has one even when the caller passed null.
  RecordStatus st = RecordStatus::Ok;
  const int ok = SaveOpened(CreateRecordFile(path), &st);
  // Every save of the player's files comes here: none fails without its line.
  if (!ok) ReportFailedSave(path, st);
  if (status) *status = st;
  return ok;
}
int cRecord::SaveToHostFile(const std::string& hostPath, RecordStatus* status) {
  return SaveOpened(CreateRecordHostFile(hostPath), status);
}

// Derived constructors call this themselves: from cRecord's constructor the virtual
// RegisterMembers would reach only the empty base version.
void cRecord::Clear() {
  // Every member this program knows, whatever version is set now: a record made before start-up
  // sets the version (the state resets make fresh ones) would otherwise keep the later members
  // uninitialised.
  RegisterMembers(static_cast<unsigned>(kCurrentDataVersion));
  for (RECORDMEMBER& m : m_vecMember) std::memset(m.lpData, 0, static_cast<std::size_t>(m.nCount) * m.cSize);
  for (RECORDSTRING& s : m_vecString) s.lpString->clear();
  RegisterMembers(nDataVersion);
}

// Copies registered members and strings, not class blocks. A source of another class is ignored
// without a report.
void cRecord::CopyFrom(const cRecord& source) {
  if (&source == this) return;
  if (typeid(source) != typeid(*this)) return;
  // Registering rebuilds the source's lists, which const forbids; its stored values are only read.
  auto& src = const_cast<cRecord&>(source);
  RegisterMembers(nDataVersion);
  src.RegisterMembers(nDataVersion);
  for (std::size_t i = 0; i < m_vecMember.size() && i < src.m_vecMember.size(); ++i)
    std::memcpy(m_vecMember[i].lpData, src.m_vecMember[i].lpData,
                static_cast<std::size_t>(m_vecMember[i].nCount) * m_vecMember[i].cSize);
  for (std::size_t i = 0; i < m_vecString.size() && i < src.m_vecString.size(); ++i)
    *m_vecString[i].lpString = *src.m_vecString[i].lpString;
}

bool cRecord::RangesHold() {
  RegisterMembers(nDataVersion);
  return std::all_of(m_vecMember.begin(), m_vecMember.end(), InRange);
}

// Matches a member's start address, so a later element of an array is not found.
const RECORDMEMBER* cRecord::FindMember(const void* data) {
  RegisterMembers(nDataVersion);
  for (const RECORDMEMBER& m : m_vecMember)
    if (m.lpData == data) return &m;
  return nullptr;
}

// Erasing by byte is fine for Shift-JIS, where 0x0D is never half of a two-byte character.
void cRecord::StripCR() {
  for (RECORDSTRING& s : m_vecString) std::erase(*s.lpString, '\r');
}

RECORDMEMBER& cRecord::MemberAt(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_vecMember.size())
    return m_vecMember[static_cast<std::size_t>(index)];
  // The message keeps the descriptor sizes of the 32-bit original.
  ReportBadIndex('V', index, static_cast<int>(m_vecMember.size()), 16);
  static thread_local std::uint8_t sink[8];
  static thread_local RECORDMEMBER fallback;
  // Set anew on each call because callers get a writable reference; the count of 0 leaves them no
  // elements to walk.
  fallback = RECORDMEMBER{this, sink, 0, 1, RecordKind::Unsigned, nullptr};
  return m_vecMember.empty() ? fallback : m_vecMember.front();
}

// As in MemberAt, a bad index is reported and gives the first entry, or a per-thread spare when
// the list is empty, so lpString can still be followed.
RECORDSTRING& cRecord::StringAt(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_vecString.size())
    return m_vecString[static_cast<std::size_t>(index)];
  ReportBadIndex('V', index, static_cast<int>(m_vecString.size()), 8);
  static thread_local std::string sink;
  static thread_local RECORDSTRING fallback;
  fallback = RECORDSTRING{this, &sink, nullptr};
  return m_vecString.empty() ? fallback : m_vecString.front();
}
