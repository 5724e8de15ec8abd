// The class blocks that follow a record block: counted vectors of plain values and of records.
// Each block is read whole before it replaces the vector, so a damaged file never leaves half a
// list behind, and a count is checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

// What a stored count of 0 or below does to the vector. No writer stores a negative count: where a
// block's reader tested only "n > 0", a negative one keeps the vector as 0 does; elsewhere it is damage.
enum class EmptyBlock {
  Clears,        // 0 empties the vector; a negative count is damage
  KeepsOld,      // 0 or a negative count keeps what the vector held (defaults or previous contents)
  ZeroKeepsOld,  // 0 keeps what the vector held; a negative count is damage
};

// int32 count, then count elements of the element's width.
template <class T>
int ReadValueBlock(cRecordReader& file, std::vector<T>& values, EmptyBlock empty = EmptyBlock::Clears) {
  static_assert(RecordElement<T>::kStored, "a value block holds fixed-width numbers");
  std::int32_t count;
  if (!file.ReadInt32(count)) return 0;
  if (count <= 0 && empty == EmptyBlock::KeepsOld) return 1;
  if (count == 0 && empty == EmptyBlock::ZeroKeepsOld) return 1;
  if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / sizeof(T)) {
    file.SetDamaged();
    return 0;
  }
  std::vector<T> read(static_cast<std::size_t>(count));
  if (!file.Read(read.data(), read.size() * sizeof(T))) return 0;
  values = std::move(read);
  return 1;
}

template <class T>
void WriteValueBlock(cRecordWriter& file, const std::vector<T>& values) {
  static_assert(RecordElement<T>::kStored, "a value block holds fixed-width numbers");
  file.WriteInt32(static_cast<std::int32_t>(values.size()));
  file.Write(values.data(), values.size() * sizeof(T));
}

// int32 count, then count record blocks; each element starts as `prototype` (the class's
// defaults) and loads over it.
template <class R>
int ReadRecordBlock(cRecordReader& file, std::vector<R>& records, const R& prototype = R(),
                    EmptyBlock empty = EmptyBlock::Clears) {
  std::int32_t count;
  if (!file.ReadInt32(count)) return 0;
  if (count <= 0 && empty == EmptyBlock::KeepsOld) return 1;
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
    read.push_back(prototype);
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
