/*
 * Keeps one process-wide pointer to the answers in force, which starts at an empty set so that
 * readers need no null check, and formats repair messages for the report.
 */
#include "gamedata/data_refs.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "app/report.h"

namespace {
const cDataRefs kNoLists;
std::atomic<const cDataRefs*> gRefs{&kNoLists};
}  // namespace

const cDataRefs& DataRefs() { return *gRefs.load(std::memory_order_acquire); }

// The release store pairs with the acquire loads: a thread that sees the new pointer also sees
// what was written to the object before it was installed.
void SetDataRefs(const cDataRefs* refs) { gRefs.store(refs ? refs : &kNoLists, std::memory_order_release); }

bool IsDataRefsInstalled() { return gRefs.load(std::memory_order_acquire) != &kNoLists; }

void ReportDataRepair(const char* format, ...) {
  // Longer messages are cut to 511 characters plus the terminator.
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  Reportf("data repaired: %s", text);
}
