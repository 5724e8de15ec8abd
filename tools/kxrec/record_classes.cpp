#include "record_classes.h"

#include <cstring>

#include "records/option_data.h"

#define KXREC_CLASS(T) \
  KxrecClass { #T, []() -> std::unique_ptr<cRecord> { return std::make_unique<T>(); } }

namespace {
// One line per record class.
const KxrecClass kClasses[] = {
    KXREC_CLASS(cOptionData),
    KXREC_CLASS(cReplayListData),
    KXREC_CLASS(cFreeListData),
};
}  // namespace

std::span<const KxrecClass> RecordClasses() { return kClasses; }

const KxrecClass* FindRecordClass(const char* name) {
  for (const KxrecClass& c : kClasses)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}
