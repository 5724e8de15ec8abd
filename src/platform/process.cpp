#include "platform/process.h"

#include <cerrno>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/fs.h"

extern char** environ;

namespace plat {

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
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
