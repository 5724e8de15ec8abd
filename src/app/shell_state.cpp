/*
 * Gives the start mode and the dialog flags their storage, all zero or empty, so no request is
 * pending at start.
 */
#include "app/shell_state.h"

int bTestPlay = 0;
std::string strCmdLineStage;
std::atomic<std::uint8_t> bGameStarted{0};
std::atomic<int> bDirectStart{0};
int bDirectStartToTitle = 0;

std::atomic<int> bReqLoadStage{0};
std::atomic<int> bReqLoadReplay{0};
std::atomic<int> bReqSaveReplay{0};
std::atomic<int> nReqSaveReplayWhich{0};
std::atomic<int> bDialogDone{0};
std::atomic<int> bDialogChosen{0};
std::atomic<int> bNameDialogDone{0};
std::atomic<int> bReplaySaveDone{0};
