// Losing the display ends the run as a fatal error does, without the window: every worker stopped at
// a safe point, a report line that says the display was lost, no record written from then on (bQuit,
// the rule a termination signal follows), both locks released, and the process ended with
// kExitFailed. The window thread, wherever it stood, never comes back to the window system, and no
// static object is destroyed (plat::LoseDisplay ends the process with _Exit).
#pragma once

#include "platform/instance_lock.h"

// Held by WinMain while the run holds its locks: from its start the loss of the display closes the run
// as above; from its end it only ends the process, with a line on stderr.
class cLostDisplayClose {
 public:
  cLostDisplayClose(plat::InstanceLock& lock, plat::FolderLock& folder);
  ~cLostDisplayClose();
  cLostDisplayClose(const cLostDisplayClose&) = delete;
  cLostDisplayClose& operator=(const cLostDisplayClose&) = delete;
};
