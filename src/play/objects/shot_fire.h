// Firing a shot command's rows in their formations, and placing summons through the same
// formations: the placements, aiming, the emission of one shot or summon, and where emissions go.
#pragma once

#include <list>

#include "play/objects/shot.h"

class cCharaBase;
class cEdShot;
class cFlowCmdRun;

// Everything of one firing the formations share.
struct SHOTCTX {
  std::list<cShot>* lpShots;  // null for summons
  cCharaBase* lpShooter;
  cFlowCmdRun* lpRun;
  const cEdShot* lpSettings;
};

// Fires every row of a shot command into the list.
void FireShot(std::list<cShot>& shots, cCharaBase* shooter, cFlowCmdRun* run, const cEdShot& settings);
// The summon commands' things placed through the formation (no shot list).
void SummonBlockByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& settings);
void SummonCharaByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& settings);
void SummonItemByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& settings);

// The move direction code of the direction setting for a shooter facing dir.
int ShotDirCode(const cStageWorld& w, int direction, int dir);
// The base angle of a direction code (0 for codes without one).
int ShotBaseAngle(int code);
// The angle from the point (world pixels) toward the shooter's aim target; it may set the
// firing speed when the auto-scroll carries the target. Callers truncate it.
double CalcAimAngle(SHOTFIRE& fire, const SHOTCTX& ctx, int x, int y);
// The row's offset of row i, mirrored for a shooter facing right when the settings ask.
int RowOffsetX(const cEdShot& settings, int row, int dir);
int RowOffsetY(const cEdShot& settings, int row, int dir);

// One shot or summon at the firing position, by the kind of the running command. The formations send
// each emission here, unless a test of the shooter's world takes them (its seams' pfnEmitShot).
void EmitShot(const SHOTCTX& ctx, const SHOTFIRE& fire);
// Links the stored shot's target and shooter with their back-references (a sword keeps no target).
void LinkStoredShot(cShot& stored);
// A sword of the owner's sword command, made and filed.
void AddSword(cCharaBase* owner, cFlowCmdRun* run, const cEdShot& settings);
