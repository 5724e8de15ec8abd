// A process id that no process has, for what a process that ended left behind.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The pid of a child that has ended and been waited for: no process has it until the kernel's pids
// come round again.
inline pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return pid;
}
