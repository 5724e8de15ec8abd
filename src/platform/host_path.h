// Turns a game path (Shift-JIS bytes, backslashes, relative to the game folder) into a host path.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The host path of an existing file or folder, matching components case-insensitively when the exact
// name is missing. For a path that does not exist, the path a new file of that name should get.
std::string HostPath(std::string_view gamePath);

}  // namespace plat
