// The record classes kxrec and the record fuzzer know, by class name.
#pragma once

#include <memory>
#include <span>

#include "records/record.h"

struct KxrecClass {
  const char* name;
  std::unique_ptr<cRecord> (*make)();  // a record as its constructor leaves it
};

std::span<const KxrecClass> RecordClasses();
const KxrecClass* FindRecordClass(const char* name);
