// The database's answers to what flow and command loading asks about the lists that stored indexes
// point into. Start-up installs them (SetDataRefs) once the database has loaded; a class that also
// knows the palettes and the play mode can derive from this one.
#pragma once

#include "gamedata/data_refs.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"

class cDatabaseRefs : public cDataRefs {
 public:
  explicit cDatabaseRefs(const cDatabase& db = GameRecords().recDatabase) : m_db(db) {}
  std::int32_t ListSize(DbList list) const override;
  std::int32_t SwordFrameCount(std::int32_t swordType) const override;
  std::int32_t SwordFrameTime(std::int32_t swordType, std::int32_t frame) const override;

 private:
  const cDatabase& m_db;
};
