// The record classes kxrec and the record fuzzer know, by class name.
#pragma once

#include <memory>
#include <span>

#include "records/record.h"

struct KxrecClass {
  const char* name;
  // A record as the player holds it before it loads that file (its Init), so that a dump of a file
  // that stores fewer members than the class shows what the player would load.
  std::unique_ptr<cRecord> (*make)();
};

std::span<const KxrecClass> RecordClasses();
const KxrecClass* FindRecordClass(const char* name);
