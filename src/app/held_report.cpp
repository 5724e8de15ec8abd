#include "app/held_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

#include "app/report.h"

namespace {

thread_local int tNoWait = 0;

// Far more than the mix gives between two turns of the window thread's loop (a song's line for a link
// passed over, one for its channels, one for its memory).
constexpr unsigned kSlots = 32;
constexpr std::size_t kLine = 1024;  // as the formatted report writers cut their lines

struct HELDLINE {
  char text[kLine];
  bool debugOnly;
};

struct HELD {
  std::mutex lock;  // held only to copy a line in or out
  HELDLINE slot[kSlots];
  unsigned first = 0, count = 0;
  unsigned dropped = 0;
  std::exception_ptr fatal;
  const char* fatalWhere = nullptr;
};

// Never destroyed: the sound device's thread may still give a line while statics go.
HELD& Held() {
  static auto* held = new HELD;
  return *held;
}

void Hold(const char* text, bool debugOnly) {
  HELD& h = Held();
  std::lock_guard lk(h.lock);
  if (h.count == kSlots) {
    ++h.dropped;
    return;
  }
  HELDLINE& line = h.slot[(h.first + h.count++) % kSlots];
  std::snprintf(line.text, sizeof line.text, "%s", text);
  line.debugOnly = debugOnly;
}

}  // namespace

cNoWaitScope::cNoWaitScope() { ++tNoWait; }
cNoWaitScope::~cNoWaitScope() { --tNoWait; }
bool OnNoWaitThread() { return tNoWait > 0; }

void ReportOrHoldf(const char* format, ...) {
  char text[kLine];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (OnNoWaitThread()) Hold(text, false);
  else ReportDebugf("%s", text);
}

void DebugLogOrHold(const char* text) {
  if (OnNoWaitThread()) Hold(text != nullptr ? text : "", true);
  else DebugLog(text);
}

void FatalCaughtErrorOrHold(const char* where) {
  if (!OnNoWaitThread()) {
    FatalCaughtError(where);
    return;
  }
  HELD& h = Held();
  std::lock_guard lk(h.lock);
  if (h.fatal) return;
  h.fatal = std::current_exception();
  h.fatalWhere = where;
}

void WriteHeldReports() {
  if (OnNoWaitThread()) return;
  HELD& h = Held();
  for (;;) {
    HELDLINE line;
    unsigned dropped = 0;
    {
      std::lock_guard lk(h.lock);
      if (h.count == 0) {
        dropped = std::exchange(h.dropped, 0u);
        if (dropped == 0) break;
      } else {
        std::memcpy(&line, &h.slot[h.first], sizeof line);
        h.first = (h.first + 1) % kSlots;
        --h.count;
      }
    }
    if (dropped != 0) ReportDebugf("(%u more lines from the sound's thread could not be kept)", dropped);
    else if (line.debugOnly) DebugLog(line.text);
    else ReportDebugf("%s", line.text);
  }
  std::exception_ptr fatal;
  const char* where = nullptr;
  {
    std::lock_guard lk(h.lock);
    fatal = std::exchange(h.fatal, nullptr);
    where = h.fatalWhere;
  }
  if (!fatal) return;
  try {
    std::rethrow_exception(fatal);
  } catch (...) {
    FatalCaughtError(where);
  }
}
