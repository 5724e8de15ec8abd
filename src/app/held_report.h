// Report lines from a thread that must never wait for a disk: the sound device's, which mixes with the
// audio lock held, and any thread while it holds that lock, so that a slow write would stall the sound
// and every thread that plays or stops one. Such a thread marks itself for the time (cNoWaitScope).
// Whatever the report layer (app/report.h) is given on a marked thread, through whichever of its
// calls, is held: a line is formatted into a slot of a fixed ring, without allocating, opening or
// writing anything, and a fatal error or a close waits beside it. All of it is written, in the order
// given, by a thread that may wait (WriteHeldReports: a thread letting the audio lock go, the window
// thread at each turn of its loop, the sound device's close, the tests after each block they mix).
// On any other thread the same calls write at once.
#pragma once

#include <string_view>

#include "platform/messages.h"

// Marks the calling thread, for the scope, as one that must not wait (marks may nest).
class cNoWaitScope {
 public:
  cNoWaitScope();
  ~cNoWaitScope();
  cNoWaitScope(const cNoWaitScope&) = delete;
  cNoWaitScope& operator=(const cNoWaitScope&) = delete;
};
bool OnNoWaitThread();

// Writes what is held so far, in order; a ring that overflowed says how many lines it could not keep.
// Not from a thread that must not wait (it does nothing there).
void WriteHeldReports();

// The report layer's side (report.cpp), on a marked thread: what it is given, kept in order.
enum class HeldLine : unsigned char {
  kReport,    // a report line
  kDebugLog,  // a debug-log line
  kFatal,     // FatalErrorf(wnd, text)
  kClose,     // CloseProgram(wnd)
};
// The text is cut to the formatted writers' 1023 bytes. A fatal error or a close that the full ring
// cannot keep still closes the program once the lines are written.
void Hold(HeldLine kind, std::string_view text, HWND wnd = 0);
