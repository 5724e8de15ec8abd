// Provisional: separators only.
#include "platform/host_path.h"

namespace plat {

std::string HostPath(std::string_view gamePath) {
  std::string out(gamePath);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace plat
