// kxrec's commands, apart from main so that its tests can run them in-process.
#pragma once

#include <string>
#include <vector>

enum KxrecExit { kExitOk = 0, kExitUsage = 1, kExitCannotOpen = 2, kExitTooNew = 3, kExitDamaged = 4 };

// Runs one command line (without the program name); output goes to out, the one-line message of a
// failure to err.
int RunKxrec(const std::vector<std::string>& args, std::string& out, std::string& err);
