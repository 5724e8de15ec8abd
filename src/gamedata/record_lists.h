// Counted lists of records inside the flow records: a count of 0 or less is an empty list, and the
// list changes only once it was read whole.
#pragma once

#include <vector>

#include "records/record_blocks.h"

template <class R>
int ReadRecordList(cRecordReader& file, std::vector<R>& list) {
  std::vector<R> read;
  if (!ReadRecordBlock(file, read, R(), EmptyBlock::KeepsOld)) return 0;
  list = std::move(read);
  return 1;
}
