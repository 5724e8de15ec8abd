#include "platform/private_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {
namespace {

constexpr char kOwnFolder[] = "kestrix";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the folder can be used; `why` says what stands in the way.
bool Usable(const std::string& path, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "it is not an absolute path";
    return false;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) why = std::strerror(errno);
  else if (!S_ISDIR(st.st_mode)) why = "it is not a folder";
  else if (st.st_uid != ::geteuid()) why = "it belongs to another user";
  else if (st.st_mode & S_IWOTH) why = "every user can write in it";
  else if (::access(path.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
  return why.empty();
}

// Makes the missing folders of an absolute path below `from` (never the home itself), each for the
// user alone, as the base directory rules ask of the folders they name.
void MakeFolders(const std::string& path, const std::string& from) {
  for (std::size_t at = from.size(); at != std::string::npos;) {
    at = path.find('/', at + 1);
    ::mkdir(path.substr(0, at).c_str(), 0700);
  }
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    home = found->pw_dir;
  return home;
}

struct BASEFOLDER {
  const char* szVariable;
  const char* szUnderHome;
};
constexpr BASEFOLDER kBaseFolders[] = {{"XDG_STATE_HOME", "/.local/state"}, {"XDG_CACHE_HOME", "/.cache"}};

}  // namespace

PRIVATEFOLDER FindPrivateFolder() {
  PRIVATEFOLDER found;
  std::string why;
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  if (runtime.empty()) {
    found.strWhy = "XDG_RUNTIME_DIR is not set";
  } else if (Usable(runtime, why)) {
    found.strPath = runtime;
    return found;
  } else {
    found.strRuntimePassedOver = runtime + " (" + why + ")";
    found.strWhy = "XDG_RUNTIME_DIR " + found.strRuntimePassedOver;
  }
  for (const BASEFOLDER& base : kBaseFolders) {
    // $NAME when it holds an absolute path (a relative one is to be ignored), else under the home.
    std::string from = Env(base.szVariable);
    std::string own;
    if (!from.empty() && from[0] == '/') {
      own = from + "/" + kOwnFolder;
      from.clear();
    } else {
      from = HomeFolder();
      if (from.empty()) {
        found.strWhy += std::string("; ") + base.szVariable + " (not set, and no home folder)";
        continue;
      }
      own = from + base.szUnderHome + "/" + kOwnFolder;
    }
    why.clear();
    if (own[0] == '/') MakeFolders(own, from);
    if (Usable(own, why)) {
      found.strPath = own;
      found.strWhy.clear();
      return found;
    }
    found.strWhy += "; " + own + " (" + why + ")";
  }
  return found;
}

const PRIVATEFOLDER& UserPrivateFolder() {
  static const PRIVATEFOLDER found = FindPrivateFolder();
  return found;
}

}  // namespace plat
