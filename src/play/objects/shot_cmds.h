// The commands that make objects from their shot settings: shots (kind 11), a sword (12) and
// summoned blocks, characters and items (13 to 15). Shots and summons act on their first tick and
// again every tenth of a second while the command runs; a sword acts on its first tick only.
#pragma once

class cCharaBase;
class cEdShot;
class cFlowCmdRun;

void ExecShot(cCharaBase* obj, cFlowCmdRun* run);
void ExecSword(cCharaBase* obj, cFlowCmdRun* run);
void ExecSummonBlock(cCharaBase* obj, cFlowCmdRun* run);
void ExecSummonChara(cCharaBase* obj, cFlowCmdRun* run);
void ExecSummonItem(cCharaBase* obj, cFlowCmdRun* run);
