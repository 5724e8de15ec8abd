/*
 * Holds the start flags, all zero until something sets them.
 */
#include "scene/start_mode.h"

int bTestPlay = 0;
int bDirectStartToTitle = 0;
std::atomic<int> bDirectStart{0};
