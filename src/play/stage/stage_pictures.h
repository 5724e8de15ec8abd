// The pictures the play scene prepares for a stage: its own character, sword and effect pictures,
// the centred shot sheets, the picture command's surfaces and the sight mask.
#pragma once

#include <list>

#include "gfx/dd_types.h"

class cDatabase;
class cPlayer;
class cStageWorld;
class cSystemData;
struct STAGEPICTURES;

inline constexpr int kFirstBackground = 56;
inline constexpr int kBackgroundLayers = 8;
inline constexpr int kSightMaskSurface = 66;
inline constexpr int kSightWorkSurface = 67;
// The sight mask's side is 1280 or 960 plus twice the sight; past this it is refused as memory that
// cannot be had, rather than allocated and left for the system to kill the program over.
inline constexpr int kSightMaskMaxSide = 8192;

// Four surfaces per own character picture from entry 1 of the database's list, four per sword
// type, two per effect from entry 1, into the stage's pictures. A picture that cannot be read stays
// empty (debug log only).
void LoadCharaExcBitmaps(STAGEPICTURES& pictures, const cDatabase& db);
void LoadSwordBitmaps(STAGEPICTURES& pictures, const cDatabase& db);
void LoadEffectBitmaps(STAGEPICTURES& pictures, const cDatabase& db);
void ReleaseStagePictures(STAGEPICTURES& pictures);
// Shot sheets 64 (facing left) and 65 (facing right): every 16 x 16 shot in the middle of a 32 x 32
// cell, so that shots resolve like other objects.
void MakeCentredShotSheets();
// What a lost device took from these surfaces is made again before the stage is drawn (the sight
// mask by the first player of w).
void RestoreLostStagePictures(cStageWorld& w);
// The mask (surface 66) that hides the stage outside the player's sight (no hole without a
// player), with its work surface (67). 0 after the out-of-memory path (the program is closing).
int BuildSightMask(const cSystemData& sys, const cPlayer* player, DDSURFACEDATA* mask, DDSURFACEDATA* work);
// The mask made again for the sight the first player of w has now (a sight of 0 hides everything).
void RebuildSightMask(cStageWorld& w);
// No sight mask (surfaces 66 and 67 released): nothing hides the stage.
void ReleaseSightMask();
