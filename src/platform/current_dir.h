// The process's current folder: the game folder, which every relative game path starts from.
#pragma once

#include <string>

namespace plat {

// False (with errno's text in error) when the folder cannot be entered.
bool SetCurrentDir(const std::string& hostPath, std::string& error);

}  // namespace plat
