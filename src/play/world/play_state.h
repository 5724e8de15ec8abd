// The run-time state of stage play: the players, the characters and the items of the stage in play
// (held by value: the per-side lists and links point into them), the running stage's map, the
// database's step tables, the message windows' variables, font and pictures, and the replay auto-save
// flag. The stage world owns the rest of a stage's run-time state. ResetPlayState gives all of it the
// state the program starts with.
#pragma once

#include <atomic>
#include <list>

#include "app/checked.h"
#include "gfx/dd_text.h"
#include "gfx/dd_types.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/param_desc.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/world/db_tables.h"
#include "play/world/map_block.h"

class cStageScene;

// Players never move once made: links point at them.
extern V<cPlayer> vPlayer;
extern L<cChara> lstChara;
extern L<cItem> lstItem;

// The running stage's map.
extern cBlockMap vecMapBlock;

// The database's tables of animation and effect steps, and the effect states in both directions.
extern V<ANIMESTEPLIST> vecAnimeStep;   // one per Anime.dat entry
extern V<ANIMESTEPLIST> vecEffectStep;  // one per Effect.dat entry
// The blink counter of the distance display, 0..31.
extern int DistDisplayCounter;
extern V<CHARAEFFECTSTATE> vecCharaEffectFwd;
extern V<CHARAEFFECTSTATE> vecCharaEffectRev;
extern V<SCREFFECTSTATE> vecScrEffectFwd;
extern V<SCREFFECTSTATE> vecScrEffectRev;

// The variables message texts show (see TEXTVARS).
extern TEXTVARS MsgTextVars;
// The font messages are measured and drawn with (the second system font); start-up points it
// there. Without one, texts measure 8 pixels a byte and 16 a line, and draw nothing.
extern cFont* lpMessageFont;
// The message windows' own surfaces (released by the windows before a reset).
extern std::list<DDSURFACEDATA> MsgSurfaceList;
extern std::list<DDSURFACEDEF> MsgSurfaceDefList;

// The picture command's pictures, one surface per entry of the world's picture list, in step
// (released by the play scene before a reset).
extern std::list<DDSURFACEDATA> PictureSurfaceList;
extern std::list<DDSURFACEDEF> PictureSurfaceDefList;

// The stage's own pictures (made at the play scene's Init, released with it): four surfaces per own
// character picture from entry 1 of its list (plain, mirrored, and their system-memory copies),
// four per sword type (facing left, facing right and their copies for stretching), two per effect
// from entry 1 (plain and the copy for stretching).
extern V<DDSURFACEDATA> vecCharaSD;
extern V<DDSURFACEDATA> vecSwordSD;
extern V<DDSURFACEDATA> vecEffectSD;
// The work surfaces, chosen once per stage by SelectDrawSurfaces.
extern DDSURFACEDATA* lpMarkSD;
extern DDSURFACEDATA* lpCellWorkSD;
extern DDSURFACEDATA* lpEffectWorkSD;

// The commands' parameter descriptors indexed by kind (groups of kinds without descriptors are
// empty), and each kind's reader and writer (null for the kinds without descriptors). Start-up builds
// them (InitParamDesc); the reset leaves them empty, as before that.
extern V<V<PARAMDESC>> vParamDesc;
extern CMDPARAMGET fnCmdParamGet[kCmdKindCount];
extern CMDPARAMSET fnCmdParamSet[kCmdKindCount];

// The number of the stage music the stage last asked for (0 after the play scene is made), and the
// loop flag the window thread plays it with (the stage's music request sets both).
extern std::atomic<int> nStageBgm;
extern std::atomic<int> nStageBgmLoop;

// This attempt was saved automatically already; a new attempt clears it.
extern int bReplayAutoSaved;

// What the command dispatch runs per kind: the built-in routines (kCmdExec, kCmdStart) until a test
// swaps in its own; the reset puts the built-in ones back.
extern CMDEXEC fnCmdExec[kCmdKindCount];
extern CMDSTART fnCmdStart[kCmdKindCount];

// The live play scene, null when there is none. Every play scene sets it when it is made and clears
// it when it goes, so it never points at a deleted scene; the reset leaves it to the scene (the
// scene library's reset deletes every scene).
extern std::atomic<cStageScene*> lpStageScene;

// Everything above empty and cleared, and the menus' cursor stack (MenuCursor) back to one zeroed
// level, as at program start.
void ResetPlayState();
// Exactly n fresh players, made in room reserved beforehand so that no later link is left
// pointing at a moved player.
void MakePlayers(int n);

// Erases a character of lstChara: its links, its side-list entry, the object; the next position.
// Only where no walk over the characters goes on.
L<cChara>::iterator EraseChara(L<cChara>::iterator it);

// Removes a character: its links and its side-list entry go at once; the list entry goes now, or,
// while a walk over the characters goes on, when the outermost walk ends (walks skip it meanwhile).
// Flows, deaths and drawing may remove characters while the play frame walks the list.
void RemoveChara(cChara& chara);
// A walk over lstChara: while one lives, no character leaves the list, so that no iterator of any
// walk is lost.
class cCharaWalk {
 public:
  cCharaWalk();
  ~cCharaWalk();
  cCharaWalk(const cCharaWalk&) = delete;
  cCharaWalk& operator=(const cCharaWalk&) = delete;
};
bool IsCharaWalkRunning();
