// The run-time state of one stage in play: what objects, flows and the stage passes share (the
// players, characters, items and shots, the block map, scroll axes, the current
// character/flow/command context, stage variables, sub-step settings). The play scene owns one;
// tests build one without the scene. The world's making and ending and its object lists' upkeep need
// every kind of object whole and are defined beside them (play/objects/world_objects.cpp); the rest
// is here.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "app/checked.h"
#include "gfx/dd_types.h"
#include "play/world/db_tables.h"
#include "play/world/effect_state.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/scroll_axis.h"
#include "play/world/world_seams.h"
#include "scene/scene_host.h"

class cChara;
class cCharaBase;
class cCond;
class cEffectObj;
class cFlowCmdRun;
class cFlowRun;
class cGameRecords;
class cInputState;
class cItem;
class cPictureObj;
class cPlayer;
class cShot;
class cStageScene;
class cStageData;

// Whether the appearance conditions of a block hold now (mode 0 all, 1 any).
using BLOCKCONDTEST = bool (*)(cStageWorld& w, const std::vector<cCond>& conds, std::uint8_t mode);
// What a change of a player's sight during play does to the stage (its sight mask made again).
using SIGHTCHANGE = void (*)(cStageWorld& w);

// One raised trigger, as the world records it until flows start from it.
struct TRIGGERLOG {
  std::int32_t nKey;  // the object it was raised on
  std::int32_t nTrigger;
  std::int32_t nPartnerKey;  // -1 without a partner
  std::int32_t nNumber;
  bool operator==(const TRIGGERLOG&) const = default;
};

// The lists of each side's players and characters that the character pass fills again on every
// sub-step. The world keeps them between passes so that they keep their room: once the sides have
// been as full as they get, a pass allocates nothing.
struct SIDELISTS {
  std::vector<cCharaBase*> vPlayers[kSideCount];
  std::vector<cChara*> vCharas[kSideCount];
};

// The stage's own pictures (made at the play scene's Init, released with it): four surfaces per own
// character picture from entry 1 of its list (plain, mirrored, and their system-memory copies),
// four per sword type (facing left, facing right and their copies for stretching), two per effect
// from entry 1 (plain and the copy for stretching); and the work surfaces of the surface table that
// SelectDrawSurfaces chooses once per stage.
struct STAGEPICTURES {
  CheckedVector<DDSURFACEDATA> vChara;
  CheckedVector<DDSURFACEDATA> vSword;
  CheckedVector<DDSURFACEDATA> vEffect;
  DDSURFACEDATA* lpMark = nullptr;
  DDSURFACEDATA* lpCellWork = nullptr;
  DDSURFACEDATA* lpEffectWork = nullptr;
};

class cStageWorld {
 public:
  // A world plays on the records it is given (the stage, the database, the System record, the save
  // data), which outlive it, and runs its flows' commands by the tables it is given.
  cStageWorld(cGameRecords& records, const CMDTABLES& cmds);
  ~cStageWorld();
  cStageWorld(const cStageWorld&) = delete;
  cStageWorld& operator=(const cStageWorld&) = delete;

  cGameRecords& Records() const { return *m_lpRecords; }
  const CMDTABLES& CmdTables() const { return m_CmdTables; }
  // The input of player n this frame (the first player's where there is no n-th); null while the
  // world has no input states.
  const cInputState* PlayerInput(int n) const;
  cInputState* PlayerInput(int n);

  // The sub-step units of the stage record (after its hit-check level is applied).
  void SetSubStepUnits(const cStageData& stage);

  // The block map seen from the world: tile (column, row) of 32 pixels, and "empty, kind 0" for
  // every tile outside the map, so that no probe leaves it.
  int TileIndex(int column, int row) const;
  cMapBlock& TileAt(int index);
  cMapBlock& Tile(int column, int row) { return TileAt(TileIndex(column, row)); }
  // The collision kind of a tile for an object of the given side (0 none, 1 solid, 2 deadly).
  int HitKind(cMapBlock& tile, int side);
  int HitKindAt(int column, int row, int side) { return HitKind(Tile(column, row), side); }
  // Whether the tile's block appears now (its appearance conditions by fnBlockConds).
  bool BlockAppears(cMapBlock& tile);

  void LogTrigger(const TRIGGERLOG& entry);

  // Exactly n fresh players of this world, made in room reserved beforehand so that no later link
  // is left pointing at a moved player.
  void MakePlayers(int n);
  // A fresh character of this world at the end of m_lstChara.
  cChara& NewChara();
  // Erases a character of m_lstChara: its links, its side-list entry, the object; the next position.
  // Only where no walk over the characters goes on.
  CheckedList<cChara>::iterator EraseChara(CheckedList<cChara>::iterator it);
  // Removes a character: its links and its side-list entry go at once; the list entry goes now, or,
  // while a walk over the characters goes on, when the outermost walk ends. Meanwhile it has left
  // the stage all the same: walks, lookups by key and the tests of a free place skip it. Flows,
  // deaths and drawing may remove characters while the play frame walks the list.
  void RemoveChara(cChara& chara);
  bool IsCharaWalkRunning() const { return m_nCharaWalks > 0; }
  // The first player, which most rules of play refer to; null before the players are made.
  cPlayer* FirstPlayer();

  // The players, the characters and the items of the stage, held by value: the per-side lists and
  // links point into them. Players never move once made.
  CheckedVector<cPlayer> m_vPlayer;
  CheckedList<cChara> m_lstChara;
  CheckedList<cItem> m_lstItem;
  // The stage's block map.
  cBlockMap m_MapBlock;

  // Sub-step units: n, n as a double, n squared, the gravity and speed limit per sub-step, the
  // stage gravity per frame squared, and the sub-steps without ground that make an object airborne.
  std::int32_t m_nSubSteps = 1;
  double m_dSubSteps = 1.0;
  double m_dSubStepsSq = 1.0;
  double m_dGravityStep = 0.0;
  double m_dSpeedLimitStep = 0.0;
  double m_dGravity = 0.0;
  std::int32_t m_nAirStepLimit = 8;

  cScrollAxis m_ScrollX;
  cScrollAxis m_ScrollY;
  std::list<cShot> m_lstShot;
  std::vector<std::list<cCharaBase*>> m_vCharaBySide;
  std::vector<std::list<cShot*>> m_vShotBySide;
  std::list<cEffectObj> m_lstHitEffect;
  std::list<cPictureObj> m_lstPicture;
  // The picture command's pictures, one surface and its definition per entry of m_lstPicture, in
  // step (released by the play scene before the world goes).
  std::list<DDSURFACEDATA> m_lstPictureSurface;
  std::list<DDSURFACEDEF> m_lstPictureSurfaceDef;
  SCREFFECTSTATE m_ScrEffect;
  // The play scene makes and releases them (a test world may fill them itself); the world's
  // drawing reads them.
  STAGEPICTURES m_Pictures;
  // The database's tables the stage plays with, prepared when the world is made.
  cPlayTables m_Tables;

  // Whose flows or item commands run now, and where.
  cCharaBase* m_lpCurChara = nullptr;
  cFlowRun* m_lpCurFlow = nullptr;
  std::int32_t* m_lpFlowVal = nullptr;
  cFlowCmdRun* m_lpCurCmd = nullptr;
  std::int32_t m_bItemMsgShown = 0;

  std::int32_t m_nEndRequest = 0;  // 1 end the stage, 2 the player dies
  std::int32_t m_bDeathCheck = 0;
  std::int32_t m_bInCharaPass = 0;
  // The character pass's lists while no pass holds them.
  SIDELISTS m_SideLists;
  std::int32_t m_nSubStep = 0;
  std::int32_t m_nSubStepTotal = 0;
  std::vector<std::int32_t> m_vCharaPassStep;
  std::int32_t m_nFrameCount = 0;
  // The stage timer (0..999; stopped on a stage without time limit), the frames played and the play
  // time in hundredths of a second (at most 599999).
  std::int32_t m_nTimer = 0;
  std::int32_t m_bTimerStopped = 0;
  std::int32_t m_nPlayFrames = 0;
  std::int32_t m_nPlayTime = 0;
  // Sub-steps before a block under the player gives its item again.
  std::int32_t m_nBlockItemCooldown = 0;
  std::int32_t m_bShowStatusBar = 0;
  std::vector<std::int32_t> m_vStageVar;
  std::vector<char> m_vPresence;
  std::int32_t m_nNextCharaKey = 0;
  std::int32_t m_nNextItemKey = 0;
  std::int32_t m_nNextShotKey = 0;
  std::int32_t m_bRemoveCharaOut = 0;
  std::int32_t m_bRemoveBlockCharaOut = 0;
  std::int32_t m_bRemoveItemOut = 0;
  // The cells a toggling block summon changed during the current command's shots; whoever fires a
  // command's shots empties it first, so that each cell toggles once per command.
  std::vector<std::int32_t> m_vToggledTiles;

  // Blocks with appearance conditions ask this (tested on the first player); set to null, they do
  // not appear.
  BLOCKCONDTEST fnBlockConds;
  // Called after an expression or a status operation changed a player's sight: the play scene sets
  // it to rebuild its sight mask. Null (a world made alone), the change only moves the sight's numbers.
  SIGHTCHANGE fnSightChanged = nullptr;
  // Raised triggers are recorded while this is set.
  std::int32_t m_bLogTriggers = 0;
  std::vector<TRIGGERLOG> m_vTriggerLog;
  // What the play scene hands its world: the frame's input states (the scene manager's; null for a
  // world made alone), how the run plays (the frame rate as the stage set it), and the scene itself,
  // which the stage's commands hold and show things in (null for a world made alone: those commands
  // then hold nothing and show nothing).
  CheckedVector<cInputState>* m_lpInput = nullptr;
  RUNSETTINGS m_Settings;
  cStageScene* m_lpScene = nullptr;
  // What a test puts in place of parts of stage play for this world; empty in the program.
  WORLDSEAMS m_Seams;

 private:
  friend class cCharaWalk;
  cGameRecords* m_lpRecords;
  CMDTABLES m_CmdTables;
  // Takes a character out of its side list.
  void UnfileChara(cChara& chara);
  int m_nCharaWalks = 0;
};

// A walk over the world's characters: while one lives, no character leaves the list, so that no
// iterator of any walk is lost.
class cCharaWalk {
 public:
  explicit cCharaWalk(cStageWorld& world);
  ~cCharaWalk();
  cCharaWalk(const cCharaWalk&) = delete;
  cCharaWalk& operator=(const cCharaWalk&) = delete;

 private:
  cStageWorld& m_World;
};

// The presence group marks (m_vPresence): a group number outside the vector, which a data file
// may give, marks nothing and is never marked.
void MarkPresence(std::vector<char>& presence, int group);
bool IsPresenceMarked(const std::vector<char>& presence, int group);
