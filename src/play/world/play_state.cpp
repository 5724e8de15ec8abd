#include "play/world/play_state.h"

std::atomic<int> nStageBgm{0};
std::atomic<int> nStageBgmLoop{1};

std::int32_t DistDisplayCounter = 0;
