// The running state of a character effect and of a screen effect: a value that moves from a start
// to an end over the effect's time. The prepared tables hold one state per database entry, and
// starting an effect copies the prepared one.
#pragma once

#include <cstdint>

#include "gamedata/effect_rec.h"

struct cPlayTables;

// An effect value as the int a drawing routine takes, truncated toward zero. False when it is not a
// number or lies beyond the coordinates the effects accept: the caller then draws nothing, since
// converting such a value to int has no defined result.
bool EffectInt(double v, int& out);

struct CHARAEFFECTSTATE {
  std::int16_t m_nEffect = 0;                // index into the CharaEffect list; 0 none
  const cCharaEffect* m_lpEffect = nullptr;  // the entry it was prepared from
  int m_nPlayMode = 0;                       // 0 forward, 1 reverse, 2 back and forth
  bool m_bLoop = false;
  bool m_bReversed = false;
  int m_nCounter = 0;
  int m_nStart = 0;
  int m_nEnd = 0;
  double m_dValue = 0;
  double m_dStep = 0;     // change per frame
  double m_dElapsed = 0;  // 1/10 s, when start and end are equal
  int m_nTime = 0;        // 1/10 s
  int m_nWork1 = 0;
  int m_nWork2 = 0;

  // Fills this entry from `entry`; in reverse preparation the entry's start and end parameters
  // are exchanged in place (entry is then the reverse working copy).
  void Prepare(int index, cCharaEffect& entry, int reverse);
  // Copies the prepared entry of index from the tables (reverse table for play mode 1).
  void Start(const cPlayTables& tables, int index, int playMode, int loop);
  // Once per drawn frame; 1 when the effect has ended (a loop starts again from the tables).
  int Step(const cPlayTables& tables);
  void Restart(const cPlayTables& tables);
};

struct SCREFFECTSTATE {
  std::int16_t m_nEffect = 0;
  const cScrEffect* m_lpEffect = nullptr;
  int m_nPlayMode = 0;
  bool m_bLoop = false;
  bool m_bReversed = false;
  int m_nCounter = 0;
  double m_dValue = 0;
  double m_dWork = 0;
  double m_dStep = 0;
  int m_nWork1 = 0;
  int m_nWork2 = 0;
  bool m_bTimeOnly = false;  // start and end are equal: the effect just runs for its time
  double m_dElapsed = 0;
  int m_nTime = 0;

  void Prepare(int index, cScrEffect& entry, int reverse);
  void Start(const cPlayTables& tables, int index, int playMode, int loop);
  // The handler passes the value's bounds and its step; 1 when the effect has ended.
  int Step(const cPlayTables& tables, int from, int to, double step);
  void Restart(const cPlayTables& tables);
};
