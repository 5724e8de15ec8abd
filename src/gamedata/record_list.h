// Counted vectors of records as class blocks: int32 n, then n record blocks.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "records/record_file.h"

// Reads the count of a list whose elements take at least minElementBytes each in the file.
// A count of 0 or less is an empty list; a count the rest of the file cannot hold marks it damaged.
inline bool ReadListCount(cRecordReader& file, std::int32_t& count, std::size_t minElementBytes) {
  std::int32_t n;
  if (!file.ReadInt32(n)) return false;
  if (n <= 0) {
    count = 0;
    return true;
  }
  if (static_cast<std::size_t>(n) > file.Remaining() / (minElementBytes ? minElementBytes : 1)) {
    file.SetDamaged();
    return false;
  }
  count = n;
  return true;
}

// Reads a counted list, each element loaded into a copy of blank. The list is replaced only when
// the whole of it was read; a damaged file leaves it as it was.
template <class T>
int ReadRecordList(cRecordReader& file, std::vector<T>& list, const T& blank, std::size_t minElementBytes) {
  std::int32_t count;
  if (!ReadListCount(file, count, minElementBytes)) return 0;
  try {
    std::vector<T> read;
    // Grown as elements arrive, so a count that lies costs no more memory than the file holds.
    for (std::int32_t i = 0; i < count; ++i) {
      read.push_back(blank);
      if (!read.back().Load(file)) return 0;
    }
    list = std::move(read);
    return 1;
  } catch (const std::bad_alloc&) {
    file.SetDamaged();
    return 0;
  }
}

template <class T>
void WriteRecordList(cRecordWriter& file, std::vector<T>& list) {
  file.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (T& element : list) element.Save(file);
}

// Smallest file size of a record block (its member and string counts).
inline constexpr std::size_t kMinRecordBlockBytes = 8;
