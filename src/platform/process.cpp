#include "platform/process.h"

#include <cerrno>
#include <csignal>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/fs.h"
#include "platform/thread_start.h"

extern char** environ;

namespace plat {

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The program gets the signals' default actions, whatever this one ignores (SIGPIPE, SIGXFSZ).
  posix_spawnattr_t attr;
  if (::posix_spawnattr_init(&attr) != 0) return false;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  const int spawned = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  if (spawned != 0) return false;
  // The program runs either way; with no thread to wait for it, it stays in the process table until
  // this one ends.
  StartThread({"child reaper", kServiceStackBytes}, [pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).Detach();
  return true;
}

bool OpenInFileManager(const std::string& hostPath) {
  if (hostPath.empty()) return false;
  // An absolute path can never be taken for one of the opener's own options.
  std::string path = hostPath;
  if (path[0] != '/') {
    std::string cwd;
    if (!GetCurrentDir(cwd)) return false;
    path = cwd + "/" + path;
  }
  return SpawnDetached({"xdg-open", path});
}

}  // namespace plat
