// Finding characters in the world's side lists: by filters, by who holds an object in a slot,
// and the nearest one to a point of the screen.
#pragma once

#include <cstdint>
#include <list>

class cCharaBase;
class cObject;
class cStageWorld;

// The filters of a search; each applies only when its switch is on. Dead characters never match.
struct CHARAFILTER {
  bool bById = false;
  int nId = 0;  // the definition's character ID
  bool bByVar = false;
  int nVar = 0;  // character variable compared with nValue by nOp (CompareByOp)
  int nValue = 0;
  int nOp = 0;
  bool bNotKey = false;
  bool bNoInvincible1 = false;
  bool bNoInvincible2 = false;
  bool bNoBlockChara = false;
  int nKey = 0;  // the key that bNotKey leaves out
};

using CHARALIST = std::list<cCharaBase*>;

bool MatchesFilter(const cCharaBase& c, const CHARAFILTER& f);
// The first match in list order.
cCharaBase* FindChara(const CHARALIST& list, const CHARAFILTER& f);
// The last-linked character that holds obj in slot and matches (and is of side unless anySide).
cCharaBase* FindTargeter(const cCharaBase& obj, int slot, int side, int anySide, const CHARAFILTER& f);
// Nearest by |dx| + |dy| of the cell centres on the screen; mode 0 on-screen ones first, then
// off-screen ones; 1 any appearing one; 2 on-screen ones only; other modes none.
cCharaBase* FindNearestCharaEx(int x, int y, const CHARALIST& list, int mode, const CHARAFILTER& f);
// The stage's default search: on-screen only when w's stage says so, and no invincible-2 ones.
cCharaBase* FindNearestChara(const cStageWorld& w, int x, int y, const CHARALIST& list);
