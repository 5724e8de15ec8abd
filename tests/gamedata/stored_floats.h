// Where a record file stores the doubles of one member, found by loading it, and a way to put another
// value there: for tests of what a stored NaN or infinity does wherever a record keeps one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/record.h"

// The offsets of the member's stored doubles that a load (load(), which must succeed) reads.
template <class Load>
std::vector<std::size_t> StoredDoubleOffsets(const std::string& member, Load load) {
  cStoredFloatLog log;
  if (!load()) return {};
  std::vector<std::size_t> at;
  for (const STOREDFLOAT& f : log.Entries())
    if (f.nSize == 8 && f.szName && member == f.szName) at.push_back(f.nOffset);
  return at;
}

inline void PutDouble(std::vector<std::uint8_t>& bytes, std::size_t at, double v) {
  if (at + sizeof v <= bytes.size()) std::memcpy(bytes.data() + at, &v, sizeof v);
}
