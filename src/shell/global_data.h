// The program's long-lived objects: given their starting state in one fixed order at start, and
// released in the opposite order at exit, whatever order the linker put their definitions in. Each
// library keeps its own in its state header, with the reset that InitGlobalData calls.
#pragma once

void InitGlobalData();
void ReleaseGlobalData();
