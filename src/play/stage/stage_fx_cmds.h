// The commands that show things on the stage: effects (kind 29), screen effects (31), pictures
// (32), the screen colour (33), background layers (34) and music (36). The bodies take the object
// and the command so that the item command set runs them too.
#pragma once

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cStageWorld;

// The effect, screen effect and picture commands, on the effects and pictures of the world w; the
// screen colour and the music, through w's play scene (the music also without one); the background
// command on the layers of w's stage.
void DoEffect(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);
void DoScrEffect(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);
void DoPicture(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);
void DoScreenColor(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);
void DoBackground(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);
void DoBgm(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd);

void ExecEffect(cCharaBase* obj, cFlowCmdRun* run);
void ExecScrEffect(cCharaBase* obj, cFlowCmdRun* run);
void ExecPicture(cCharaBase* obj, cFlowCmdRun* run);
void ExecScreenColor(cCharaBase* obj, cFlowCmdRun* run);
void ExecBackground(cCharaBase* obj, cFlowCmdRun* run);
void ExecBgm(cCharaBase* obj, cFlowCmdRun* run);
