// The stage world's making and ending, and the upkeep of its lists of players and characters: here,
// beside every kind of object the world holds, as these need each kind whole.
#include "play/world/stage_world.h"

#include <algorithm>
#include <iterator>

#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/effect_obj.h"
#include "play/objects/item.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/world/play_math.h"

namespace {
constexpr int kPlayerRoom = 4;
}  // namespace

// The world keeps a pointer to the records, so they must outlive it.
cStageWorld::cStageWorld(cGameRecords& records, const CMDTABLES& cmds)
    : m_vCharaBySide(kSideCount), m_vShotBySide(kSideCount), m_vStageVar(kStageVars, 0),
      m_vPresence(kPresenceGroups, 0), fnBlockConds(CheckBlockConds), m_lpRecords(&records), m_CmdTables(cmds) {
  m_vPlayer.reserve(kPlayerRoom);
  PrepareDatabaseTables(m_Tables, records.recDatabase);
}

cStageWorld::~cStageWorld() = default;

// Clearing destroys the old players, so pointers to them do not survive this call. A count of 2
// still reserves room for 4, and a negative count leaves no players.
void cStageWorld::MakePlayers(int n) {
  m_vPlayer.clear();
  m_vPlayer.reserve(static_cast<std::size_t>(std::max(n, kPlayerRoom)));
  m_vPlayer.resize(static_cast<std::size_t>(std::max(n, 0)));
  for (cPlayer& p : m_vPlayer) p.SetWorld(*this);
}

// The character joins the main list only; it is not yet filed under a side.
cChara& cStageWorld::NewChara() {
  cChara& c = m_lstChara.emplace_back();
  c.SetWorld(*this);
  return c;
}

cPlayer* cStageWorld::FirstPlayer() { return m_vPlayer.empty() ? nullptr : &m_vPlayer.front(); }

// The lookup uses the present side, so this must run before that side is changed. An invalid side
// or an unfiled character is left alone.
void cStageWorld::UnfileChara(cChara& c) {
  const int side = c.m_CharaDef.m_cSide;
  if (side < 0 || side >= kSideCount) return;
  auto& list = m_vCharaBySide[static_cast<std::size_t>(side)];
  auto found = std::find(list.begin(), list.end(), static_cast<cCharaBase*>(&c));
  if (found != list.end()) list.erase(found);
}

CheckedList<cChara>::iterator cStageWorld::EraseChara(CheckedList<cChara>::iterator it) {
  // Links and the side entry go first, while the character still exists to be found through them.
  it->UnlinkAll();
  UnfileChara(*it);
  return m_lstChara.erase(it);
}

void cStageWorld::RemoveChara(cChara& chara) {
  if (chara.m_bRemoved) return;
  // During a walk the character is unlinked and unfiled at once but stays in the list, marked, so
  // the walk's iterator remains valid. A second removal does nothing.
  if (m_nCharaWalks > 0) {
    chara.UnlinkAll();
    UnfileChara(chara);
    chara.m_bRemoved = 1;
    return;
  }
  for (auto it = m_lstChara.begin(); it != m_lstChara.end(); ++it) {
    if (&*it != &chara) continue;
    EraseChara(it);
    return;
  }
}

cCharaWalk::cCharaWalk(cStageWorld& world) : m_World(world) { ++m_World.m_nCharaWalks; }

cCharaWalk::~cCharaWalk() {
  // Walks may nest: only the end of the outermost one sweeps out marked characters, whose links
  // RemoveChara has already cut.
  if (--m_World.m_nCharaWalks > 0) return;
  CheckedList<cChara>& list = m_World.m_lstChara;
  for (auto it = list.begin(); it != list.end();) it = it->m_bRemoved ? list.erase(it) : std::next(it);
}
