// A running effect of Effect.dat: an animated picture at a place on the stage, started by the
// effect command or where two objects hit each other.
#pragma once

#include <cstdint>

#include "gamedata/record_copy.h"
#include "play/world/anime_seq.h"
#include "play/world/db_tables.h"
#include "play/world/stage_view.h"

struct EFFECTOBJPARAM {
  int nEffect = 0;
  double dX = 0, dY = 0;
  int nWidth = 0, nHeight = 0;
  int nEffectArg = 0;
  bool bAnimateWhileHeld = false;
};

class cEffectObj {
 public:
  cEffectObj() = default;
  // The effect's entry is read from db (the database of the stage's world), here and in Draw; its
  // steps from the world's tables.
  cEffectObj(const cDatabase& db, const cPlayTables& tables, const EFFECTOBJPARAM& param);
  // A hit effect where a and b meet, scaled for a giant character when the effect asks for it.
  void InitHit(const cDatabase& db, const cPlayTables& tables, int effect, const RECTD& a, const RECTD& b,
               double giant);
  void SetSequence(const cPlayTables& tables, int index);
  // 1 when the effect has ended.
  int Draw(const cDatabase& db, DDSURFACEDATA* target, int held, const STAGEVIEW& view);

  int m_nEffect = 0;
  double m_dX = 0, m_dY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  bool m_bStretch = false;
  int m_nEffectArg = 0;
  cAnimeSeq m_AnimeSeq;
  bool m_bAnimateWhileHeld = false;

 private:
  static int CheckedIndex(const cDatabase& db, int effect);
};
