// Losing the display ends the run as a fatal error does, without the window: every worker stopped at
// a safe point, a report line that says the display was lost, no record written from then on (bQuit,
// the rule a termination signal follows), both locks released, and the process ended with
// kExitFailed. The window thread, wherever it stood, never comes back to the window system, and no
// static object is destroyed (plat::EndOnDisplayLoss ends the process with _Exit). An X error about a
// resource that is not the player's is one report line, and the run goes on.
#pragma once

#include "platform/instance_lock.h"

// Held by WinMain from before the window system starts until it has stopped, and within the life of
// the run's locks (taken or not): a loss met at any point between, the close of a termination signal
// and the window system's own end included, closes the run as above and names the loss in the report.
// The report is written only while it is this run's (before the locks are taken, a loss is said on
// stderr only). Past its end a loss only ends the process, with a line on stderr.
class cDisplayLossClose {
 public:
  cDisplayLossClose(plat::InstanceLock& lock, plat::FolderLock& folder);
  // (A loss being closed on another thread holds this one here for good.)
  ~cDisplayLossClose();
  cDisplayLossClose(const cDisplayLossClose&) = delete;
  cDisplayLossClose& operator=(const cDisplayLossClose&) = delete;
};
