// The play library's global objects: the players, the characters and the items of the stage in
// play, held by value (the per-side lists and links point into them).
#pragma once

#include "app/checked.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"

// Players never move once made: links point at them.
extern V<cPlayer> vPlayer;
extern L<cChara> lstChara;
extern L<cItem> lstItem;

// Everything empty (the players, the block map, the characters and the items) and the menus' cursor
// stack back to one zeroed level, as at program start.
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
