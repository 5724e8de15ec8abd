// Report lines from a thread that must never wait for a disk: the sound device's, which mixes with the
// audio lock held, so that a slow write would stall the sound and every thread that plays or stops
// one. Such a thread marks itself for the time it mixes (cNoWaitScope). A line it gives is formatted
// into a slot of a fixed ring, without allocating, opening or writing anything, and kept until a
// thread that may wait writes it (WriteHeldReports: the window thread at each turn of its loop, the
// sound device's close, the tests after each block they mix), in the order given. From any other
// thread the same calls write at once.
#pragma once

// Marks the calling thread, for the scope, as one that must not wait (marks may nest).
class cNoWaitScope {
 public:
  cNoWaitScope();
  ~cNoWaitScope();
  cNoWaitScope(const cNoWaitScope&) = delete;
  cNoWaitScope& operator=(const cNoWaitScope&) = delete;
};
bool OnNoWaitThread();

// A report line that also goes to the debug log, as ReportDebugf writes it.
void ReportOrHoldf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A debug-log line alone, as DebugLog writes it.
void DebugLogOrHold(const char* text);
// Inside a catch handler: FatalCaughtError(where) with what was thrown. Held, a later one is dropped
// while one waits (the close it asks for is under way); `where` must outlive the run.
void FatalCaughtErrorOrHold(const char* where);

// Writes the lines held so far, in order, then the fatal error held, if any; a ring that overflowed
// says how many lines it could not keep. Not from a thread that must not wait (it does nothing there).
void WriteHeldReports();
