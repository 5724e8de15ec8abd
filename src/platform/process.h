// Starting other programs: always an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Starts argv[0] (looked up in PATH) with the given arguments and does not wait for it; the child is
// reaped in the background. False when the program could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// Opens a folder or file in the desktop's file manager ("xdg-open", the path as one argument).
bool OpenInFileManager(const std::string& hostPath);

}  // namespace plat
