#include "app/held_report.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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
  HeldLine kind;
  HWND wnd;
};

struct HELD {
  // Whether anything may be held: most writes find nothing, and look no further.
  std::atomic<bool> pending{false};
  // Held through a whole write, so that the lines go out in their order whichever threads write them
  // (recursive: a report hook may give a line and write it).
  std::recursive_mutex writing;
  std::mutex lock;  // held only to copy a line in or out
  HELDLINE slot[kSlots];
  unsigned first = 0, count = 0;
  unsigned dropped = 0;
  // A close asked for (by a fatal error or not) that the full ring could not keep.
  bool closeDropped = false;
  HWND closeWindow = 0;
};

// Never destroyed: the sound device's thread may still give a line while statics go.
HELD& Held() {
  static auto* held = new HELD;
  return *held;
}

}  // namespace

cNoWaitScope::cNoWaitScope() { ++tNoWait; }
cNoWaitScope::~cNoWaitScope() { --tNoWait; }
bool OnNoWaitThread() { return tNoWait > 0; }

void Hold(HeldLine kind, std::string_view text, HWND wnd) {
  HELD& h = Held();
  std::lock_guard lk(h.lock);
  h.pending = true;
  if (h.count == kSlots) {
    ++h.dropped;
    if (kind == HeldLine::kFatal || kind == HeldLine::kClose) {
      h.closeDropped = true;
      h.closeWindow = wnd;
    }
    return;
  }
  HELDLINE& line = h.slot[(h.first + h.count++) % kSlots];
  const std::size_t n = std::min(text.size(), kLine - 1);
  // An empty view may hold no pointer at all.
  if (n != 0) std::memcpy(line.text, text.data(), n);
  line.text[n] = '\0';
  line.kind = kind;
  line.wnd = wnd;
}

void WriteHeldReports() {
  HELD& h = Held();
  if (OnNoWaitThread() || !h.pending) return;
  std::lock_guard write(h.writing);
  // What is held after this is for the next write, unless this one finds it.
  h.pending = false;
  for (;;) {
    HELDLINE line;
    unsigned dropped = 0;
    bool close = false;
    {
      std::lock_guard lk(h.lock);
      if (h.count == 0) {
        dropped = std::exchange(h.dropped, 0u);
        close = std::exchange(h.closeDropped, false);
        line.wnd = h.closeWindow;
        if (dropped == 0 && !close) break;
      } else {
        std::memcpy(&line, &h.slot[h.first], sizeof line);
        h.first = (h.first + 1) % kSlots;
        --h.count;
      }
    }
    if (dropped != 0 || close) {
      if (dropped != 0) ReportDebugf("(%u more lines from the sound's thread could not be kept)", dropped);
      if (close) CloseProgram(line.wnd);
      continue;
    }
    switch (line.kind) {
      case HeldLine::kReport: ReportWrite(line.text); break;
      case HeldLine::kDebugLog: DebugLog(line.text); break;
      case HeldLine::kFatal: FatalErrorf(line.wnd, "%s", line.text); break;
      case HeldLine::kClose: CloseProgram(line.wnd); break;
    }
  }
}
