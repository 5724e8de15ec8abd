// The class blocks that follow a record block: counted vectors of plain values and of records, and
// the few other shapes some classes store after their members.
//
// A class describes its blocks once, in file order, in Blocks(); loading, saving and kxrec's dump
// are three walks over that one description, so a block cannot be read but not written, or
// written but not shown:
//
//   void cSaveData::Blocks(cBlockVisitor& v) {
//     RECORD_BLOCKS(v)
//       BLOCK_FIXED(m_SaveTime)
//       BLOCK_VALUES(m_vCarryOverFlag, EmptyBlock::KeepsOld, 501)   // files from 501 on have it
//       BLOCK_RECORDS(m_vCarryOver);
//   }
//
// Each block is read whole before it replaces the vector, so a damaged file never leaves half a
// list behind (blocks read completely before the damage keep what they read), and a count is
// checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/record.h"
#include "records/record_dump.h"
#include "records/records_state.h"

// What a stored count of 0 or below does to the vector. No writer stores a negative count: where a
// block's reader tested only "n > 0", a negative one keeps the vector (or empties it) as 0 does;
// elsewhere it is damage.
enum class EmptyBlock {
  Clears,          // 0 empties the vector; a negative count is damage
  KeepsOld,        // 0 or a negative count keeps what the vector held (defaults or previous contents)
  ClearsNegative,  // 0 or a negative count empties the vector
  ZeroKeepsOld,    // 0 keeps what the vector held; a negative count is damage
};

// int32 count, then count elements of the element's width.
template <class T>
int ReadValueBlock(cRecordReader& file, std::vector<T>& values, EmptyBlock empty = EmptyBlock::Clears,
                   const char* name = nullptr) {
  static_assert(RecordElement<T>::kStored, "a value block holds fixed-width numbers");
  std::int32_t count;
  if (!file.ReadInt32(count, name)) return 0;
  if (count <= 0 && empty == EmptyBlock::KeepsOld) return 1;
  if (count <= 0 && empty == EmptyBlock::ClearsNegative) count = 0;
  if (count == 0 && empty == EmptyBlock::ZeroKeepsOld) return 1;
  if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / sizeof(T)) {
    file.SetDamaged();
    return 0;
  }
  std::vector<T> read(static_cast<std::size_t>(count));
  const std::size_t at = file.Position();
  if (!file.Read(read.data(), read.size() * sizeof(T))) return 0;
  RECORDMEMBER m{nullptr, read.data(), count, RecordElement<T>::kSize, RecordElement<T>::kKind, name};
  if (!CheckStoredNumbers(file, m, at)) return 0;
  values = std::move(read);
  return 1;
}

template <class T>
void WriteValueBlock(cRecordWriter& file, const std::vector<T>& values) {
  static_assert(RecordElement<T>::kStored, "a value block holds fixed-width numbers");
  file.WriteInt32(static_cast<std::int32_t>(values.size()));
  file.Write(values.data(), values.size() * sizeof(T));
}

// int32 count, then count record blocks; each element starts as the class's defaults and loads over
// them.
template <class R>
int ReadRecordBlock(cRecordReader& file, std::vector<R>& records, EmptyBlock empty = EmptyBlock::Clears,
                    const char* name = nullptr) {
  std::int32_t count;
  if (!file.ReadInt32(count, name)) return 0;
  if (count <= 0 && empty == EmptyBlock::KeepsOld) return 1;
  if (count <= 0 && empty == EmptyBlock::ClearsNegative) count = 0;
  if (count == 0 && empty == EmptyBlock::ZeroKeepsOld) return 1;
  // Every record block holds at least its two counts.
  if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / 8) {
    file.SetDamaged();
    return 0;
  }
  // Grown as elements arrive: a record in memory can be far larger than its 8 smallest file bytes,
  // so the claimed count alone must not decide how much is allocated.
  std::vector<R> read;
  for (std::int32_t i = 0; i < count; ++i) {
    read.emplace_back();
    if (!read.back().Load(file)) return 0;
  }
  records = std::move(read);
  return 1;
}

template <class R>
void WriteRecordBlock(cRecordWriter& file, std::vector<R>& records) {
  file.WriteInt32(static_cast<std::int32_t>(records.size()));
  for (R& r : records) r.Save(file);
}

// The base load of a record whose blocks change only when all of them were read: on damage the
// record is put back as it was, members included. `whole` then finishes the record (fixups,
// members checked together); false from it makes the file damaged, with the record put back too.
template <class R, class Whole>
int LoadWhole(R& record, cRecordReader& file, Whole whole) {
  R before(record);
  if (record.cRecord::Load(file)) {
    if (whole()) return 1;
    file.SetDamaged();
  }
  record = before;
  return 0;
}

template <class R>
int LoadWhole(R& record, cRecordReader& file) {
  return LoadWhole(record, file, [] { return true; });
}

// int32 n, then n texts (int32 length + 1, the text and its NUL). Carriage returns stay as stored.
int ReadTextBlock(cRecordReader& file, std::vector<std::string>& texts, const char* name = nullptr);
void WriteTextBlock(cRecordWriter& file, const std::vector<std::string>& texts);

// One class block as the three walks see it. Classes with a block of their own shape implement it;
// the usual shapes are below.
class cRecordBlock {
 public:
  // Returns 0 when the file proved damaged.
  virtual int Read(cRecordReader& file) = 0;
  virtual void Write(cRecordWriter& file) = 0;
  virtual void Dump(cRecordDump& dump, const char* name) = 0;

 protected:
  ~cRecordBlock() = default;
};

template <class T>
class cValueBlock final : public cRecordBlock {
 public:
  cValueBlock(std::vector<T>& values, EmptyBlock empty, const char* name)
      : m_values(values), m_empty(empty), m_szName(name) {}
  int Read(cRecordReader& file) override { return ReadValueBlock(file, m_values, m_empty, m_szName); }
  void Write(cRecordWriter& file) override { WriteValueBlock(file, m_values); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Values(name, m_values); }

 private:
  std::vector<T>& m_values;
  EmptyBlock m_empty;
  const char* m_szName;
};

template <class R>
class cRecordListBlock final : public cRecordBlock {
 public:
  cRecordListBlock(std::vector<R>& records, EmptyBlock empty, const char* name)
      : m_records(records), m_empty(empty), m_szName(name) {}
  int Read(cRecordReader& file) override { return ReadRecordBlock(file, m_records, m_empty, m_szName); }
  void Write(cRecordWriter& file) override { WriteRecordBlock(file, m_records); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Records(name, m_records); }

 private:
  std::vector<R>& m_records;
  EmptyBlock m_empty;
  const char* m_szName;
};

// One record, loaded over what it holds.
class cRecordRefBlock final : public cRecordBlock {
 public:
  explicit cRecordRefBlock(cRecord& record) : m_record(record) {}
  int Read(cRecordReader& file) override { return m_record.Load(file); }
  void Write(cRecordWriter& file) override { m_record.Save(file); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Record(name, m_record); }

 private:
  cRecord& m_record;
};

// A fixed-width number, fixed array or packed struct of them, stored as it is (no count).
class cFixedBlock final : public cRecordBlock {
 public:
  explicit cFixedBlock(const RECORDMEMBER& member) : m_member(member) {}
  int Read(cRecordReader& file) override {
    // Checked before it replaces what the record holds.
    std::vector<std::uint8_t> read(Bytes());
    RECORDMEMBER m = m_member;
    m.lpData = read.data();
    const std::size_t at = file.Position();
    if (!file.Read(read.data(), read.size()) || !CheckStoredNumbers(file, m, at)) return 0;
    std::memcpy(m_member.lpData, read.data(), read.size());
    return 1;
  }
  void Write(cRecordWriter& file) override { file.Write(m_member.lpData, Bytes()); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Member(name, m_member); }

 private:
  std::size_t Bytes() const {
    return static_cast<std::size_t>(m_member.nCount) * static_cast<std::size_t>(m_member.cSize);
  }
  RECORDMEMBER m_member;
};

class cTextBlock final : public cRecordBlock {
 public:
  cTextBlock(std::vector<std::string>& texts, const char* name) : m_texts(texts), m_szName(name) {}
  int Read(cRecordReader& file) override { return ReadTextBlock(file, m_texts, m_szName); }
  void Write(cRecordWriter& file) override { WriteTextBlock(file, m_texts); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Texts(name, m_texts); }

 private:
  std::vector<std::string>& m_texts;
  const char* m_szName;
};

// An int32 that marks a place in the file: written as `value`, read and not kept, not shown.
class cMarkerBlock final : public cRecordBlock {
 public:
  cMarkerBlock(std::int32_t value, const char* name) : m_nValue(value), m_szName(name) {}
  int Read(cRecordReader& file) override {
    std::int32_t unused;
    return file.ReadInt32(unused, m_szName, nullptr) ? 1 : 0;
  }
  void Write(cRecordWriter& file) override { file.WriteInt32(m_nValue); }
  void Dump(cRecordDump&, const char*) override {}

 private:
  std::int32_t m_nValue;
  const char* m_szName;
};

// Walks a class's blocks in file order. `from` is the first data version that stores the block:
// older files do not have it (and keep what the record held), files of this version always do.
class cBlockVisitor {
 public:
  virtual void Block(const char* name, cRecordBlock& block, unsigned from = 0) = 0;

  template <class T>
  cBlockVisitor& Values(const char* name, std::vector<T>& values, EmptyBlock empty = EmptyBlock::Clears,
                        unsigned from = 0) {
    cValueBlock<T> block(values, empty, name);
    Block(name, block, from);
    return *this;
  }
  template <class R>
  cBlockVisitor& Records(const char* name, std::vector<R>& records, EmptyBlock empty = EmptyBlock::Clears,
                         unsigned from = 0) {
    cRecordListBlock<R> block(records, empty, name);
    Block(name, block, from);
    return *this;
  }
  cBlockVisitor& Record(const char* name, cRecord& record, unsigned from = 0) {
    cRecordRefBlock block(record);
    Block(name, block, from);
    return *this;
  }
  template <class T>
  cBlockVisitor& Fixed(const char* name, T& value, unsigned from = 0) {
    using E = typename RecordArray<T>::Element;
    static_assert(RecordElement<E>::kStored, "a fixed block is a fixed-width number or an array of them");
    static_assert(sizeof(T) == sizeof(E) * RecordArray<T>::kCount, "fixed blocks must not be padded");
    cFixedBlock block(
        RECORDMEMBER{nullptr, &value, RecordArray<T>::kCount, RecordElement<E>::kSize, RecordElement<E>::kKind, name});
    Block(name, block, from);
    return *this;
  }
  cBlockVisitor& Texts(const char* name, std::vector<std::string>& texts, unsigned from = 0) {
    cTextBlock block(texts, name);
    Block(name, block, from);
    return *this;
  }
  cBlockVisitor& Marker(const char* name, std::int32_t value, unsigned from = 0) {
    cMarkerBlock block(value, name);
    Block(name, block, from);
    return *this;
  }

 protected:
  ~cBlockVisitor() = default;
};

// Load's walk: stops at the first block that fails.
class cBlockReader final : public cBlockVisitor {
 public:
  explicit cBlockReader(cRecordReader& file) : m_file(file) {}
  void Block(const char* name, cRecordBlock& block, unsigned from) override {
    if (!m_bOk || static_cast<unsigned>(m_file.Version()) < from) return;
    const char* outer = m_file.EnterBlock(name);
    m_bOk = block.Read(m_file) != 0;
    m_file.EnterBlock(outer);
  }
  bool Ok() const { return m_bOk; }

 private:
  cRecordReader& m_file;
  bool m_bOk = true;
};

// Save's walk: every block the program's data version stores.
class cBlockWriter final : public cBlockVisitor {
 public:
  explicit cBlockWriter(cRecordWriter& file) : m_file(file) {}
  void Block(const char* name, cRecordBlock& block, unsigned from) override {
    if (static_cast<unsigned>(nDataVersion.load()) >= from) block.Write(m_file);
  }

 private:
  cRecordWriter& m_file;
};

#define RECORD_BLOCKS(visitor) (visitor)
#define BLOCK_VALUES(member, ...) .Values(#member, (member)__VA_OPT__(, ) __VA_ARGS__)
#define BLOCK_RECORDS(member, ...) .Records(#member, (member)__VA_OPT__(, ) __VA_ARGS__)
#define BLOCK_RECORD(member, ...) .Record(#member, (member)__VA_OPT__(, ) __VA_ARGS__)
#define BLOCK_FIXED(member, ...) .Fixed(#member, (member)__VA_OPT__(, ) __VA_ARGS__)
#define BLOCK_TEXTS(member, ...) .Texts(#member, (member)__VA_OPT__(, ) __VA_ARGS__)
