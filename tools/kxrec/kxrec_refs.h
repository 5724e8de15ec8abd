// What kxrec answers for the references that loading and saving records resolve. A tool must never
// change what it only shows or rewrites: every list it does not know is unknown, so stored indexes
// into it stay; the palettes are always unknown (a record file alone does not say which palettes its
// references meant) and flows marked for test play stay. Given the game folder, the database's lists
// are known and checked as the game checks them.
#pragma once

#include "gamedata/data_refs.h"

class cKxrecRefs : public cDataRefs {
 public:
  explicit cKxrecRefs(const cDataRefs* database = nullptr) : m_pDatabase(database) {}
  std::int32_t ListSize(DbList list) const override { return m_pDatabase ? m_pDatabase->ListSize(list) : kListUnknown; }
  std::int32_t SwordFrameCount(std::int32_t t) const override {
    return m_pDatabase ? m_pDatabase->SwordFrameCount(t) : 0;
  }
  std::int32_t SwordFrameTime(std::int32_t t, std::int32_t f) const override {
    return m_pDatabase ? m_pDatabase->SwordFrameTime(t, f) : 0;
  }
  std::int32_t PaletteSize(int, PaletteList) const override { return kListUnknown; }
  bool KeepTestPlayFlows() const override { return true; }

 private:
  const cDataRefs* m_pDatabase;
};
