#include "shell/shell_state.h"

std::string strCmdLineStage;
std::atomic<std::uint8_t> bGameStarted{0};
