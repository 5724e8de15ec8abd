// cRecord: the base of every record stored in a file. A class registers, for a data version, which
// of its members are stored and in which order; the base reads and writes exactly those.
//
// A class reads like its member table, one line per stored member in file order, with the first
// data version that stores it (and, for storage that moved or was retired, the first that no
// longer stores it there):
//
//   void cOptionData::RegisterMembers(unsigned version) {
//     RECORD_MEMBERS(version)
//       REC_MEMBER(m_nGamepad, 952)
//       REC_MEMBER(m_nBlendTable)
//       REC_MEMBER_OR(m_dSubSteps, 0.0)                 // NaN or infinity read as 0.0, not damage
//       REC_MEMBER_IN(m_nSoundVolume, 0, 100)            // any other value is damage
//       REC_MEMBER_IN_AFTER(m_nLevel, 0, 7, 986)         // a file before 986: checked after its fix-ups
//       REC_DROPPED(std::int32_t, "old speed", 0, 200)   // read from old files, then forgotten
//       REC_STRING(m_strRankingName);
//   }
//
// Which of the outcomes a stored integer meets (a range, a check in Load, repair, safe at use) is
// chosen by who writes it and what uses it: docs/architecture.md, "Stored numbers".
//
// Members and strings are two separate sequences. Stored members are fixed-width numbers (or
// fixed arrays of them) only, so the byte layout is the one the 32-bit original wrote. Fix-ups of
// old files are a table of RecordFixup rows run by ApplyFixups; the class blocks that follow the
// strings (counted vectors and the like) are described once, by Blocks (record_blocks.h).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "records/record_file.h"

class cRecord;
class cBlockVisitor;

// How kxrec shows a member's elements; the file itself stores only bytes.
enum class RecordKind : std::int8_t { Signed, Unsigned, Float };

struct RECORDMEMBER {
  cRecord* lpOwner;
  void* lpData;
  int nCount;
  std::int8_t cSize;  // 1, 2, 4 or 8
  RecordKind cKind;
  const char* szName;
  // A stored float or double that is NaN or infinite makes the file damaged (no writer stores one),
  // unless the member reads such a value as dNonFinite (REC_MEMBER_OR).
  bool bNonFiniteReplaced = false;
  double dNonFinite = 0.0;
  // An integer member with a range (REC_MEMBER_IN): an element outside nMin..nMax makes the file
  // damaged. Members without one take any value their width holds; their users keep it safe.
  bool bRanged = false;
  std::int64_t nMin = 0;
  std::int64_t nMax = 0;
  // A file older than this holds the member as it was before a fix-up settles it: the range applies
  // to what the record's fix-ups leave (ApplyFixups), not to the stored value.
  std::int32_t nRangeFrom = 0;
};

// Where a stored float or double lies in a file: its offset from the file's first byte (the
// version word), its width, its member's name, and whether a NaN or infinity there reads as the
// member's replacement (else it is damage).
struct STOREDFLOAT {
  std::size_t nOffset;
  int nSize;
  const char* szName;
  bool bReplaced;
};

// Where a stored integer lies in a file: its offset, its width, its member's name, and for a count or
// a length that the reader reads, what it is ("count", "length") of the member named (or of the
// record: "members", "strings", "version").
struct STOREDINT {
  std::size_t nOffset;
  int nSize;
  const char* szName;
  const char* szPart = nullptr;
};

// While one is alive on a thread, every stored number of its kind that thread reads is listed in it
// (kxrec's lists of a file's floating-point numbers and integers, which damage sweeps overwrite).
template <class E>
class cStoredLog {
 public:
  cStoredLog() : m_lpOuter(s_lpCurrent) { s_lpCurrent = this; }
  ~cStoredLog() { s_lpCurrent = m_lpOuter; }
  cStoredLog(const cStoredLog&) = delete;
  cStoredLog& operator=(const cStoredLog&) = delete;
  const std::vector<E>& Entries() const { return m_vEntries; }
  static cStoredLog* Current() { return s_lpCurrent; }
  void Add(const E& entry) { m_vEntries.push_back(entry); }

 private:
  std::vector<E> m_vEntries;
  cStoredLog* m_lpOuter;
  static inline thread_local cStoredLog* s_lpCurrent = nullptr;
};
using cStoredFloatLog = cStoredLog<STOREDFLOAT>;
using cStoredIntLog = cStoredLog<STOREDINT>;

// The check of a member just read at offset `at`: false (and the file marked damaged) when it holds
// a NaN or an infinity that the member does not replace, or an integer outside the member's range
// (unless the file is old enough for the range to wait for the fix-ups); replaced floating-point
// values are set to their replacement. Every number checked is logged.
bool CheckStoredNumbers(cRecordReader& file, RECORDMEMBER& member, std::size_t at);

struct RECORDSTRING {
  cRecord* lpOwner;
  std::string* lpString;
  const char* szName;
};

// Which element types a record may store, with their width and kind.
template <class T>
struct RecordElement {
  static constexpr bool kStored = false;
};
#define KX_RECORD_ELEMENT(T, KIND) \
  template <> \
  struct RecordElement<T> { \
    static constexpr bool kStored = true; \
    static constexpr RecordKind kKind = RecordKind::KIND; \
    static constexpr int kSize = sizeof(T); \
  }
KX_RECORD_ELEMENT(std::int8_t, Signed);
KX_RECORD_ELEMENT(std::uint8_t, Unsigned);
KX_RECORD_ELEMENT(std::int16_t, Signed);
KX_RECORD_ELEMENT(std::uint16_t, Unsigned);
KX_RECORD_ELEMENT(std::int32_t, Signed);
KX_RECORD_ELEMENT(std::uint32_t, Unsigned);
KX_RECORD_ELEMENT(std::int64_t, Signed);
KX_RECORD_ELEMENT(float, Float);
KX_RECORD_ELEMENT(double, Float);
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "stored floats must be IEEE single and double");

// Fixed arrays (C arrays, std::array, nested) register as one member of N elements.
template <class T>
struct RecordArray {
  using Element = T;
  static constexpr int kCount = 1;
};
template <class T, std::size_t N>
struct RecordArray<T[N]> {
  using Element = typename RecordArray<T>::Element;
  static constexpr int kCount = static_cast<int>(N) * RecordArray<T>::kCount;
};
template <class T, std::size_t N>
struct RecordArray<std::array<T, N>> {
  using Element = typename RecordArray<T>::Element;
  static constexpr int kCount = static_cast<int>(N) * RecordArray<T>::kCount;
};

class cRecord {
 public:
  cRecord() = default;
  // A copy registers for itself before every use, so it never describes the record it came from.
  cRecord(const cRecord&) {}
  cRecord& operator=(const cRecord&) { return *this; }
  virtual ~cRecord() = default;

  virtual void RegisterMembersConst(unsigned version) const {}
  // Empties both lists and registers the members and strings stored by that data version.
  virtual void RegisterMembers(unsigned version) {}
  // The class blocks after the strings, in file order: the one description that Load, Save and
  // kxrec's dump walk (record_blocks.h).
  virtual void Blocks(cBlockVisitor& v) {}
  // The record block, the strings, then the class blocks. An override calls the base form first,
  // then runs its fix-ups. Returns 0 when the reader found the file damaged.
  virtual int Load(cRecordReader& file);
  virtual void Save(cRecordWriter& file);

  int LoadFromFile(const std::string& path, RecordStatus* status = nullptr);
  int LoadFromHostFile(const std::string& hostPath, RecordStatus* status = nullptr);
  // A save that fails has its report line (ReportFailedSave).
  int SaveToFile(const std::string& path, RecordStatus* status = nullptr);
  int SaveToHostFile(const std::string& hostPath, RecordStatus* status = nullptr);
  // A whole file's bytes, as LoadFromFile would read them from disk.
  int LoadFromBytes(std::vector<std::uint8_t> bytes, RecordStatus* status = nullptr);
  // The bytes SaveToFile would write, kept in memory (tools and checks that need no file).
  int SaveToBytes(std::vector<std::uint8_t>& bytes);

  int LoadStrings(cRecordReader& file);
  void SaveStrings(cRecordWriter& file);

  void RegisterMember1(void* data, int count) { AddMember(data, count, 1, RecordKind::Signed, nullptr); }
  void RegisterMember2(void* data, int count) { AddMember(data, count, 2, RecordKind::Signed, nullptr); }
  void RegisterMember4(void* data, int count) { AddMember(data, count, 4, RecordKind::Signed, nullptr); }
  void RegisterMember8(void* data, int count) { AddMember(data, count, 8, RecordKind::Float, nullptr); }
  void RegisterString(std::string* text, const char* name = nullptr) {
    m_vecString.push_back(RECORDSTRING{this, text, name});
  }
  void AddMember(void* data, int count, int size, RecordKind kind, const char* name) {
    m_vecMember.push_back(RECORDMEMBER{this, data, count, static_cast<std::int8_t>(size), kind, name});
  }
  // The same for an integer member whose elements must lie in min..max (in a file older than
  // rangeFrom, once the fix-ups have run).
  void AddMemberIn(void* data, int count, int size, RecordKind kind, const char* name, std::int64_t min,
                   std::int64_t max, std::int32_t rangeFrom = 0) {
    AddMember(data, count, size, kind, name);
    m_vecMember.back().bRanged = true;
    m_vecMember.back().nMin = min;
    m_vecMember.back().nMax = max;
    m_vecMember.back().nRangeFrom = rangeFrom;
  }
  // The same for a float or double member whose stored NaN or infinity reads as `nonFinite`.
  void AddMemberOr(void* data, int count, int size, const char* name, double nonFinite) {
    AddMember(data, count, size, RecordKind::Float, name);
    m_vecMember.back().bNonFiniteReplaced = true;
    m_vecMember.back().dNonFinite = nonFinite;
  }

  void Clear();
  void CopyFrom(const cRecord& source);
  // Whether every ranged member, as the current version registers them, holds values inside its
  // range now (what an old file's fix-ups left).
  bool RangesHold();
  // The member stored at `data`, as the current version registers the members; null when none is.
  // Where play copies a setting of another record into a ranged member, that setting is checked
  // against the member's range found here.
  const RECORDMEMBER* FindMember(const void* data);
  void StripCR();

  RECORDMEMBER& MemberAt(int index);
  RECORDSTRING& StringAt(int index);
  const std::vector<RECORDMEMBER>& Members() const { return m_vecMember; }
  const std::vector<RECORDSTRING>& Strings() const { return m_vecString; }

 protected:
  // The two halves of Load and Save, for classes whose file puts something between them.
  int LoadMembers(cRecordReader& file);
  int LoadBlocks(cRecordReader& file);
  void SaveMembers(cRecordWriter& file);
  void SaveBlocks(cRecordWriter& file);

  int LoadOpened(RecordReadFile file, RecordStatus* status);
  int SaveOpened(RecordWriteFile file, RecordStatus* status);
  void ClearRegistration() {
    m_vecMember.clear();
    m_vecString.clear();
  }

 private:
  std::vector<RECORDMEMBER> m_vecMember;
  std::vector<RECORDSTRING> m_vecString;
};

// The registration list of one RegisterMembers call; see RECORD_MEMBERS.
class cMemberTable {
 public:
  cMemberTable(cRecord& record, unsigned version) : m_rec(record), m_nVersion(version) {}

  // Stored from data version `from` on, up to (not including) version `until`.
  template <class T>
  cMemberTable& Member(T& member, const char* name, unsigned from = 0, unsigned until = ~0u) {
    using E = typename RecordArray<T>::Element;
    static_assert(RecordElement<E>::kStored, "a stored member must be a fixed-width number or a fixed array of them");
    static_assert(sizeof(T) == sizeof(E) * RecordArray<T>::kCount, "stored arrays must not be padded");
    if (Stored(from, until))
      m_rec.AddMember(&member, RecordArray<T>::kCount, RecordElement<E>::kSize, RecordElement<E>::kKind, name);
    return *this;
  }

  // A float or double member that the program resets or recomputes before any use: a stored NaN
  // or infinity reads as `nonFinite` instead of making the file damaged.
  template <class T>
  cMemberTable& MemberOr(T& member, const char* name, double nonFinite, unsigned from = 0, unsigned until = ~0u) {
    using E = typename RecordArray<T>::Element;
    static_assert(RecordElement<E>::kKind == RecordKind::Float, "only floating-point members have a replacement");
    static_assert(sizeof(T) == sizeof(E) * RecordArray<T>::kCount, "stored arrays must not be padded");
    if (Stored(from, until))
      m_rec.AddMemberOr(&member, RecordArray<T>::kCount, RecordElement<E>::kSize, name, nonFinite);
    return *this;
  }

  // An integer member whose stored elements lie in min..max in every file a writer made: an element
  // outside it makes the file damaged.
  template <class T>
  cMemberTable& MemberIn(T& member, const char* name, std::int64_t min, std::int64_t max, unsigned from = 0,
                         unsigned until = ~0u) {
    return MemberInAfter(member, name, min, max, 0, from, until);
  }

  // The same for a member that a fix-up settles in files older than `fixedBefore`: in those its
  // range applies to the value the fix-ups leave (the record's Load runs ApplyFixups).
  template <class T>
  cMemberTable& MemberInAfter(T& member, const char* name, std::int64_t min, std::int64_t max, std::int32_t fixedBefore,
                              unsigned from = 0, unsigned until = ~0u) {
    using E = typename RecordArray<T>::Element;
    static_assert(RecordElement<E>::kStored && RecordElement<E>::kKind != RecordKind::Float,
                  "only integer members have a range");
    static_assert(sizeof(T) == sizeof(E) * RecordArray<T>::kCount, "stored arrays must not be padded");
    if (Stored(from, until))
      m_rec.AddMemberIn(&member, RecordArray<T>::kCount, RecordElement<E>::kSize, RecordElement<E>::kKind, name, min,
                        max, fixedBefore);
    return *this;
  }

  cMemberTable& String(std::string& text, const char* name, unsigned from = 0, unsigned until = ~0u) {
    if (Stored(from, until)) m_rec.RegisterString(&text, name);
    return *this;
  }

  // Bytes that older versions stored and this one no longer keeps: read and dropped, never written
  // by the current version (until must be at most the current version).
  template <class T>
  cMemberTable& Dropped(const char* name, unsigned from, unsigned until, int count = 1) {
    static_assert(RecordElement<T>::kStored);
    // A table error, found by the first test that loads such a file.
    if (count < 1 || sizeof(T) * static_cast<unsigned>(count) > sizeof(scratch))
      throw std::length_error("dropped member larger than the scratch area");
    if (!Stored(from, until)) return *this;
    // Forgotten at once, so whatever number it held does no harm.
    if constexpr (RecordElement<T>::kKind == RecordKind::Float) m_rec.AddMemberOr(scratch, count, sizeof(T), name, 0.0);
    else m_rec.AddMember(scratch, count, sizeof(T), RecordElement<T>::kKind, name);
    return *this;
  }

 private:
  bool Stored(unsigned from, unsigned until) const { return m_nVersion >= from && m_nVersion < until; }

  cRecord& m_rec;
  unsigned m_nVersion;
  static thread_local std::uint8_t scratch[1024];
};

#define RECORD_MEMBERS(version) ClearRegistration(), cMemberTable(*this, (version))
#define REC_MEMBER(member, ...) .Member((member), #member __VA_OPT__(, ) __VA_ARGS__)
#define REC_MEMBER_OR(member, nonFinite, ...) .MemberOr((member), #member, (nonFinite)__VA_OPT__(, ) __VA_ARGS__)
#define REC_MEMBER_IN(member, min, max, ...) .MemberIn((member), #member, (min), (max)__VA_OPT__(, ) __VA_ARGS__)
#define REC_MEMBER_IN_AFTER(member, min, max, fixedBefore, ...) \
  .MemberInAfter((member), #member, (min), (max), (fixedBefore)__VA_OPT__(, ) __VA_ARGS__)
#define REC_STRING(member, ...) .String((member), #member __VA_OPT__(, ) __VA_ARGS__)
#define REC_DROPPED(type, name, from, until, ...) .Dropped<type>(name, (from), (until)__VA_OPT__(, ) __VA_ARGS__)

// Per-version fix-ups of a class, one row per change: applied to a file older than `before`, in
// table order (ascending versions).
template <class T>
struct RecordFixup {
  std::int32_t before;
  void (*apply)(T& record);
};

// After the fix-ups of a file older than the current version, the record's ranges apply to what they
// left: false, with the file marked damaged, when a ranged member holds a value outside its range.
bool CheckRangesAfterFixups(cRecord& record, cRecordReader& file);

// Runs the rows for the file's version, then checks the ranges on what they left (false: damaged).
template <class T, std::size_t N>
[[nodiscard]] bool ApplyFixups(T& record, cRecordReader& file, const RecordFixup<T> (&table)[N]) {
  for (const auto& row : table)
    if (file.Version() < row.before) row.apply(record);
  return CheckRangesAfterFixups(record, file);
}
