/*
 * Moves the whole process, all its threads included, into a folder; success leaves error
 * untouched.
 */
#include "platform/current_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

bool SetCurrentDir(const std::string& hostPath, std::string& error) {
  if (chdir(hostPath.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace plat
